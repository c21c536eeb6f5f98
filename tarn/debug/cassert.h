// The assertion statement. A site states an invariant, optionally with watched values and a message:
//
//     tarn_assert(index < size).tarn_value(index).tarn_value(size).Message("index out of range");
//
// With TARN_ASSERTIONS defined to 1 the condition is evaluated and, when false, the report is logged and
// handed to the assertion handler (casserthandler.h), then "Handled" is logged. Without it (the shipped
// build) the site sits in a discarded branch: neither the condition nor the watched expressions run, and
// nothing is logged or linked.
//
// A failing site builds a CAssertHelper for the length of its statement. The first one also makes the
// one shared helper and the CAssertRecord (cassertrecord.h); the chained calls run through the shared
// helper, and the end of the statement hands the record to the handler and frees both. Watched values
// are copied (cassertvalue.h lists the types and how a module adds its own).
#pragma once

#ifndef TARN_ASSERTIONS
#define TARN_ASSERTIONS 0
#endif

#include <string>

namespace tarn
{

class CAssertValue;

class CAssertHelper
{
public:
    CAssertHelper(const char* expression, const char* file, int line);
    ~CAssertHelper();
    CAssertHelper(const CAssertHelper&) = delete;
    CAssertHelper& operator=(const CAssertHelper&) = delete;

    template <class T> CAssertHelper& AddValue(const T& value, const char* name);
    CAssertHelper& Message(const char* text);

private:
    CAssertHelper(); // the shared helper: it links to itself
    CAssertHelper& Append(CAssertValue* value);

    CAssertHelper* myShared; // the helper the chained calls run through
};

extern template CAssertHelper& CAssertHelper::AddValue<unsigned int>(const unsigned int&, const char*);
extern template CAssertHelper& CAssertHelper::AddValue<int>(const int&, const char*);
extern template CAssertHelper& CAssertHelper::AddValue<unsigned char>(const unsigned char&, const char*);
extern template CAssertHelper& CAssertHelper::AddValue<std::string>(const std::string&, const char*);

} // namespace tarn

#define tarn_assert(cond)                                                                                    \
    if constexpr (!TARN_ASSERTIONS)                                                                          \
    {                                                                                                        \
    }                                                                                                        \
    else if (cond)                                                                                           \
    {                                                                                                        \
    }                                                                                                        \
    else                                                                                                     \
        ::tarn::CAssertHelper(#cond, __FILE__, __LINE__)

#define tarn_value(v) AddValue((v), #v)
