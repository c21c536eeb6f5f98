// The operator interface of the postfix evaluator: an operator takes its operands from the top of the
// value stack and pushes one result.
#pragma once

#include <stack>

namespace tarn
{

template <class T> class IPostfixOperator
{
public:
    virtual ~IPostfixOperator() {}

    // Takes the operands from the top of the stack and pushes the result. Returns true when the stack ran
    // empty before an operand it needed; then nothing is pushed (operands already taken are dropped).
    virtual bool Execute(std::stack<T>& stack) = 0;
};

} // namespace tarn
