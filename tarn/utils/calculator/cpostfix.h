// The postfix evaluator: runs a text of blank-separated tokens ("1 2 3 * +") on a stack of T values.
//   CPostfix<float> postfix;  postfix.Evaluate("7 2 /");   // 3.5
// Registered names run their operator; tokens made only of "0123456789.+-" are read as numbers; every
// other token is ignored. The operand stack outlives an evaluation: values an expression leaves below
// its result are the first operands the next one finds. Operators given to AddOperator stay owned by
// the caller and must outlive the evaluator. Nothing here logs or fails.
#pragma once

#include "tarn/debug/cassert.h"
#include "tarn/utils/calculator/ipostfixoperator.h"
#include "tarn/utils/calculator/postfixoperators.h"
#include "tarn/utils/string/stringutils.h"

#include <locale>
#include <map>
#include <sstream>
#include <stack>
#include <string>
#include <vector>

namespace tarn
{

template <class T> class CPostfix
{
public:
    CPostfix() : mySeparator(" ")
    {
        AddOperator("+", &myPlusOperator);
        AddOperator("-", &myMinusOperator);
        AddOperator("*", &myMultiplyOperator);
        AddOperator("/", &myDivideOperator);
    }
    virtual ~CPostfix() {}

    // The registry points into this object: a copy would run the other object's operators.
    CPostfix(const CPostfix&) = delete;
    CPostfix& operator=(const CPostfix&) = delete;

    // Registers op under name; a name already registered keeps its first operator.
    void AddOperator(const std::string& name, IPostfixOperator<T>* op)
    {
        tarn_assert(myOperands.find(name) == myOperands.end()).tarn_value(name);
        myOperands.insert(std::make_pair(name, op));
    }

    // Runs every token in order and returns the top of the stack (0 when it is empty).
    T Evaluate(const std::string& postfix)
    {
        const std::vector<std::string> tokens = Split(mySeparator, postfix);
        for (const std::string& token : tokens)
            PushToken(Trim(token));
        return GetResult();
    }

    void PushToken(const std::string& str)
    {
        if (IsOperator(str))
            ApplyOperator(str);
        else if (IsNumber(str))
            PushNumber(str);
    }

    bool IsOperator(const std::string& str) const { return myOperands.find(str) != myOperands.end(); }

    // No character outside "0123456789.+-"; an empty text passes.
    bool IsNumber(const std::string& str) const { return IsNumberText(str); }

    // Pushes the longest leading number the stream reads ("1.5.2" -> 1.5, "4-" -> 4); a text that gives
    // no number, or one out of T's range, pushes 0.
    void PushNumber(const std::string& str)
    {
        std::istringstream in(str);
        in.imbue(std::locale::classic());
        T value = T(0);
        if (!(in >> value))
            value = T(0);
        myStack.push(value);
    }

    void ApplyOperator(const std::string& str)
    {
        typename std::map<std::string, IPostfixOperator<T>*>::iterator it = myOperands.find(str);
        tarn_assert(myOperands.find(str) != myOperands.end()).tarn_value(str);
        if (it != myOperands.end() && it->second)
            it->second->Execute(myStack);
    }

    // Pops and returns the top; 0 when the stack is empty. Values below the top stay.
    T GetResult()
    {
        if (myStack.empty())
            return T(0);
        tarn_assert(myStack.size() == 1).tarn_value(static_cast<unsigned int>(myStack.size()));
        const T result = myStack.top();
        myStack.pop();
        return result;
    }

protected:
    std::stack<T> myStack;
    std::map<std::string, IPostfixOperator<T>*> myOperands;
    CPlusOperator<T> myPlusOperator;
    CMinusOperator<T> myMinusOperator;
    CMultiplyOperator<T> myMultiplyOperator;
    CDivideOperator<T> myDivideOperator;
    std::string mySeparator;
};

} // namespace tarn
