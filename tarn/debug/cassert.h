// The assertion statement. A site states an invariant, optionally with watched values and a message:
//
//     tarn_assert(index < size).tarn_value(index).tarn_value(size).Message("index out of range");
//
// With TARN_ASSERTIONS defined to 1 the condition is evaluated and, when false, the report is logged and
// handed to the assertion handler. Without it (the shipped build) the site sits in a discarded branch:
// neither the condition nor the watched expressions run, and nothing is logged or linked.
#pragma once

#ifndef TARN_ASSERTIONS
#define TARN_ASSERTIONS 0
#endif

namespace tarn {

class CAssertHelper
{
public:
    CAssertHelper(const char* expression, const char* file, int line);
    ~CAssertHelper();

    template <class T>
    CAssertHelper& AddValue(const T& value, const char* name);
    CAssertHelper& Message(const char* text);

private:
    CAssertHelper* m_a;
    CAssertHelper* m_b;
};

} // namespace tarn

#define tarn_assert(cond)                                                                                  \
    if constexpr (!TARN_ASSERTIONS) {}                                                                     \
    else if (cond) {}                                                                                      \
    else ::tarn::CAssertHelper(#cond, __FILE__, __LINE__)

#define tarn_value(v) AddValue((v), #v)
