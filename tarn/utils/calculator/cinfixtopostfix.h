// Infix to postfix conversion: "1 + 2 * 3" becomes "1 2 3 * +", tokens separated by single blanks.
//   CInfixToPostfix converter;  converter.AddOperator("sin", 2);  converter.Convert("sin(0) + 1");
// Operators are registered by name with a priority ("+" "-" 0, "*" "/" 1; unknown names count 0) and
// all group from the left. A sign after nothing, an operator or "(" folds into the operand behind it
// ("2 - -3" gives "2 -3 -"). Operator names are found anywhere, also inside longer words. The previous
// token type is one variable for the process, reset by every Convert: conversions must not run at the
// same time. Nothing here logs or fails.
#pragma once

#include <map>
#include <string>

namespace tarn
{

class CInfixToPostfix
{
public:
    enum TokenType
    {
        type_none,
        type_operator,
        type_open_bracket,
        type_close_bracket,
        type_operand
    };

    CInfixToPostfix();
    ~CInfixToPostfix();

    // Registers an operator; a name already present keeps its priority.
    void AddOperator(const std::string& name, int priority);

    std::string Convert(std::string infix);

    // The next token of the text and its type (a TokenType). An empty text gives the empty token and
    // leaves type and the previous token type as they are.
    std::string GetNextToken(const std::string& text, int& type);

    // The registered priority; 0 for a name not registered.
    int GetPriority(const std::string& str) const;

private:
    // Where a run of signs that could not fold ends: signs of that run before it fail the same way.
    struct FoldMemo
    {
        std::string::size_type failedRunEnd = 0;
    };

    // The token starting at or after from (blanks skipped), without sign folding; end is where the
    // token ends in the text.
    std::string ScanToken(const std::string& text, std::string::size_type from, int& type,
                          std::string::size_type& end) const;

    // ScanToken with the sign folding; sets the previous token type.
    std::string ReadToken(const std::string& text, std::string::size_type from, int& type,
                          std::string::size_type& end, FoldMemo& memo) const;

    std::map<std::string, int> myOperators;
    std::string myOpenBracket;
    std::string myCloseBracket;
    std::string mySeparator;
};

// True for "+" and "-".
bool IsSign(const std::string& text);

} // namespace tarn
