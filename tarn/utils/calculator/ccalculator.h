// The calculator: evaluates infix arithmetic such as "(100 - 40) / 2" or "sin(0.5) * 2".
//   CCalculator<double> calc;  double v = calc.Calculate("sqrt(16) + 1");   // 5
// It joins CInfixToPostfix and CPostfix<T> and adds "sin", "cos", "tan", "sqrt" (radians) and "^", all
// of priority 2 and, like every operator here, grouping from the left ("2 ^ 3 ^ 2" is 64). It knows no
// variables: callers put numbers into the text first. Malformed input yields some number, never an
// error: unknown names are ignored, a missing left operand of "+" or "-" counts as 0, a division by 0
// gives 0. The operand stack lives as long as the calculator (see CPostfix). Instances: float, double.
#pragma once

#include "tarn/utils/calculator/cinfixtopostfix.h"
#include "tarn/utils/calculator/cpostfix.h"
#include "tarn/utils/calculator/ipostfixoperator.h"
#include "tarn/utils/calculator/postfixoperators.h"

#include <string>

namespace tarn
{

template <class T> class CCalculator : public CPostfix<T>
{
public:
    CCalculator()
    {
        this->AddOperator("sin", &mySinOperator);
        this->AddOperator("cos", &myCosOperator);
        this->AddOperator("tan", &myTanOperator);
        this->AddOperator("sqrt", &mySqrtOperator);
        this->AddOperator("^", &myPowOperator);

        myConverter.AddOperator("sin", 2);
        myConverter.AddOperator("cos", 2);
        myConverter.AddOperator("tan", 2);
        myConverter.AddOperator("sqrt", 2);
        myConverter.AddOperator("^", 2);
    }

    // An empty text gives 0 without converting.
    T Calculate(const std::string& infix)
    {
        if (infix.empty())
            return T(0);
        return this->Evaluate(myConverter.Convert(infix));
    }

private:
    CInfixToPostfix myConverter;
    CSinOperator<T> mySinOperator;
    CCosOperator<T> myCosOperator;
    CTanOperator<T> myTanOperator;
    CSqrtOperator<T> mySqrtOperator;
    CPowOperator<T> myPowOperator;
};

} // namespace tarn
