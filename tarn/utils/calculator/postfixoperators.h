// The operators of the postfix evaluator: "+", "-", "*", "/", "^" and the functions "sin", "cos",
// "tan", "sqrt". "b" is the value taken first (the top of the stack), "a" the one below it.
//   CPlusOperator<float> plus; plus.Execute(stack);     // {1, 2} -> {3}
// Integer instances never overflow: results out of range saturate at the type's limits, a non-number
// (sqrt of a negative) becomes 0, and a division by 0 pushes 0, as it does for every type.
#pragma once

#include "tarn/utils/calculator/ipostfixoperator.h"

#include <cmath>
#include <limits>
#include <stack>
#include <type_traits>

namespace tarn
{

// Arithmetic on the value type, safe for integers.
template <class T> struct CPostfixArithmetic
{
    static constexpr bool kIsInteger = std::is_integral<T>::value;

    static T Add(T a, T b)
    {
        if constexpr (kIsInteger)
        {
            T r;
            if (__builtin_add_overflow(a, b, &r))
                return a < 0 ? Lowest() : Highest();
            return r;
        }
        else
            return a + b;
    }

    static T Subtract(T a, T b)
    {
        if constexpr (kIsInteger)
        {
            T r;
            if (__builtin_sub_overflow(a, b, &r))
                return a < 0 ? Lowest() : Highest();
            return r;
        }
        else
            return a - b;
    }

    static T Multiply(T a, T b)
    {
        if constexpr (kIsInteger)
        {
            T r;
            if (__builtin_mul_overflow(a, b, &r))
                return (a < 0) != (b < 0) ? Lowest() : Highest();
            return r;
        }
        else
            return a * b;
    }

    // b is not 0. Integer division truncates toward zero.
    static T Divide(T a, T b)
    {
        if constexpr (kIsInteger && std::is_signed<T>::value)
        {
            if (a == Lowest() && b == T(-1))
                return Highest();
        }
        return a / b;
    }

    // A double result as T: integers truncate toward zero and saturate; NaN gives 0.
    static T FromDouble(double v)
    {
        if constexpr (kIsInteger)
        {
            if (std::isnan(v))
                return T(0);
            if (v >= static_cast<double>(Highest()))
                return Highest();
            if (v <= static_cast<double>(Lowest()))
                return Lowest();
        }
        return static_cast<T>(v);
    }

    static T Highest() { return std::numeric_limits<T>::max(); }
    static T Lowest() { return std::numeric_limits<T>::lowest(); }
};

// Pops the top into value; false when the stack is empty.
template <class T> bool PopOperand(std::stack<T>& stack, T& value)
{
    if (stack.empty())
        return false;
    value = stack.top();
    stack.pop();
    return true;
}

// a + b; a missing a counts as 0.
template <class T> class CPlusOperator : public IPostfixOperator<T>
{
public:
    bool Execute(std::stack<T>& stack) override
    {
        T b = T(0), a = T(0);
        if (!PopOperand(stack, b))
            return true;
        PopOperand(stack, a);
        stack.push(CPostfixArithmetic<T>::Add(a, b));
        return false;
    }
};

// a - b; a missing a counts as 0, which makes the unary minus.
template <class T> class CMinusOperator : public IPostfixOperator<T>
{
public:
    bool Execute(std::stack<T>& stack) override
    {
        T b = T(0), a = T(0);
        if (!PopOperand(stack, b))
            return true;
        PopOperand(stack, a);
        stack.push(CPostfixArithmetic<T>::Subtract(a, b));
        return false;
    }
};

template <class T> class CMultiplyOperator : public IPostfixOperator<T>
{
public:
    bool Execute(std::stack<T>& stack) override
    {
        T b = T(0), a = T(0);
        if (!PopOperand(stack, b) || !PopOperand(stack, a))
            return true;
        stack.push(CPostfixArithmetic<T>::Multiply(a, b));
        return false;
    }
};

// a / b; a divisor of 0 makes no division and pushes 0.
template <class T> class CDivideOperator : public IPostfixOperator<T>
{
public:
    bool Execute(std::stack<T>& stack) override
    {
        T b = T(0), a = T(0);
        if (!PopOperand(stack, b) || !PopOperand(stack, a))
            return true;
        stack.push(b == T(0) ? T(0) : CPostfixArithmetic<T>::Divide(a, b));
        return false;
    }
};

// base ^ exponent, the exponent being the top.
template <class T> class CPowOperator : public IPostfixOperator<T>
{
public:
    bool Execute(std::stack<T>& stack) override
    {
        T exponent = T(0), base = T(0);
        if (!PopOperand(stack, exponent) || !PopOperand(stack, base))
            return true;
        const double r = std::pow(static_cast<double>(base), static_cast<double>(exponent));
        stack.push(CPostfixArithmetic<T>::FromDouble(r));
        return false;
    }
};

// The one-argument functions, computed in double precision; radians, no domain check.
template <class T, double (*F)(double)> class CFunctionOperator : public IPostfixOperator<T>
{
public:
    bool Execute(std::stack<T>& stack) override
    {
        T x = T(0);
        if (!PopOperand(stack, x))
            return true;
        stack.push(CPostfixArithmetic<T>::FromDouble(F(static_cast<double>(x))));
        return false;
    }
};

inline double PostfixSin(double x)
{
    return std::sin(x);
}
inline double PostfixCos(double x)
{
    return std::cos(x);
}
inline double PostfixTan(double x)
{
    return std::tan(x);
}
inline double PostfixSqrt(double x)
{
    return std::sqrt(x);
}

template <class T> class CSinOperator : public CFunctionOperator<T, &PostfixSin>
{
};
template <class T> class CCosOperator : public CFunctionOperator<T, &PostfixCos>
{
};
template <class T> class CTanOperator : public CFunctionOperator<T, &PostfixTan>
{
};
template <class T> class CSqrtOperator : public CFunctionOperator<T, &PostfixSqrt>
{
};

} // namespace tarn
