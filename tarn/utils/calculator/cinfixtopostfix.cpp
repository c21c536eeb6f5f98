#include "tarn/utils/calculator/cinfixtopostfix.h"

#include "tarn/debug/cassert.h"
#include "tarn/utils/string/stringutils.h"

#include <vector>

namespace tarn
{

namespace
{

typedef std::string::size_type Pos;

// The type of the token read last in the running conversion (a plain int: safe before main).
int s_previousType = CInfixToPostfix::type_none;

bool MatchesAt(const std::string& text, Pos at, const std::string& what)
{
    return text.compare(at, what.size(), what) == 0;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A sign folds into the operand behind it only where no operand stands before it.
bool SignMayFold()
{
    return s_previousType == CInfixToPostfix::type_none || s_previousType == CInfixToPostfix::type_operator ||
           s_previousType == CInfixToPostfix::type_open_bracket;
}

} // namespace

bool IsSign(const std::string& text)
{
    return text == "+" || text == "-";
}

CInfixToPostfix::CInfixToPostfix() : myOpenBracket("("), myCloseBracket(")"), mySeparator(" ")
{
    AddOperator("+", 0);
    AddOperator("-", 0);
    AddOperator("/", 1);
    AddOperator("*", 1);
}

CInfixToPostfix::~CInfixToPostfix() {}

void CInfixToPostfix::AddOperator(const std::string& name, int priority)
{
    myOperators.insert(std::make_pair(name, priority));
}

int CInfixToPostfix::GetPriority(const std::string& str) const
{
    std::map<std::string, int>::const_iterator it = myOperators.find(str);
    tarn_assert(myOperators.find(str) != myOperators.end()).tarn_value(str);
    return it == myOperators.end() ? 0 : it->second;
}

// The earliest match wins: an operator name (the first in name order on a tie), else "(" or ")"; text
// in front of it that is not all blanks is an operand instead, trimmed. Walking the positions once
// finds the same token as searching each name's first occurrence, at the cost of the token's length.
std::string CInfixToPostfix::ScanToken(const std::string& text, Pos from, int& type, Pos& end) const
{
    std::string token;
    type = type_none;
    Pos best = std::string::npos;
    bool sawText = false;
    for (Pos i = from; i < text.size() && best == std::string::npos; ++i)
    {
        for (std::map<std::string, int>::const_iterator it = myOperators.begin(); it != myOperators.end();
             ++it)
        {
            if (MatchesAt(text, i, it->first))
            {
                token = it->first;
                type = type_operator;
                best = i;
                break;
            }
        }
        if (best != std::string::npos)
            break;
        if (MatchesAt(text, i, myOpenBracket))
        {
            token = myOpenBracket;
            type = type_open_bracket;
            best = i;
        }
        else if (MatchesAt(text, i, myCloseBracket))
        {
            token = myCloseBracket;
            type = type_close_bracket;
            best = i;
        }
        else if (!IsBlank(text[i]))
            sawText = true;
    }

    if (sawText)
    {
        end = best == std::string::npos ? text.size() : best;
        type = type_operand;
        return Trim(text.substr(from, end - from));
    }
    end = best == std::string::npos ? text.size() : best + token.size();
    return token;
}

// A sign standing where no operand precedes it, followed by an operand, becomes part of that operand
// ("-" and " 3" give "-3"); a run of signs folds into one token ("--3"). The run is walked in a loop,
// and when it cannot fold (it ends in front of an operator, a bracket or the end of the text) the memo
// spares its later signs the same walk.
std::string CInfixToPostfix::ReadToken(const std::string& text, Pos from, int& type, Pos& end,
                                       FoldMemo& memo) const
{
    if (from >= text.size())
    {
        end = text.size();
        return std::string();
    }

    std::string token = ScanToken(text, from, type, end);
    if (type == type_operator && IsSign(token) && SignMayFold() && end < text.size() &&
        end > memo.failedRunEnd)
    {
        std::string signs = token;
        Pos runEnd = end;
        int nextType = type_none;
        Pos nextEnd = end;
        std::string next;
        int signCount = 1;
        for (;;)
        {
            next = ScanToken(text, runEnd, nextType, nextEnd);
            if (nextType != type_operator || !IsSign(next) || nextEnd >= text.size())
                break;
            signs += next;
            runEnd = nextEnd;
            ++signCount;
        }
        if (nextType == type_operand)
        {
            token = signs + next;
            type = type_operand;
            end = nextEnd;
        }
        else
        {
            const int bar = signCount > 1 ? int(type_operator) : nextType;
            tarn_assert(bar != type_operator).tarn_value(bar).tarn_value(text);
            memo.failedRunEnd = runEnd;
        }
    }
    s_previousType = type;
    return token;
}

std::string CInfixToPostfix::GetNextToken(const std::string& text, int& type)
{
    FoldMemo memo;
    Pos end = 0;
    return ReadToken(text, 0, type, end, memo);
}

std::string CInfixToPostfix::Convert(std::string infix)
{
    s_previousType = type_none;
    std::string output;
    std::vector<std::string> operators;

    const std::string text = Trim(infix);
    FoldMemo memo;
    Pos end = 0;
    int type = type_none;
    std::string token = ReadToken(text, 0, type, end, memo);
    while (!token.empty())
    {
        switch (type)
        {
        case type_operand:
            output += token;
            output += mySeparator;
            break;
        case type_operator:
            while (!operators.empty() && operators.back() != myOpenBracket &&
                   GetPriority(operators.back()) >= GetPriority(token))
            {
                output += operators.back();
                output += mySeparator;
                operators.pop_back();
            }
            operators.push_back(token);
            break;
        case type_open_bracket:
            operators.push_back(token);
            break;
        case type_close_bracket:
            while (!operators.empty() && operators.back() != myOpenBracket)
            {
                output += operators.back();
                output += mySeparator;
                operators.pop_back();
            }
            if (!operators.empty())
                operators.pop_back();
            break;
        default:
            break;
        }
        token = ReadToken(text, end, type, end, memo);
    }

    while (!operators.empty())
    {
        output += operators.back();
        output += mySeparator;
        operators.pop_back();
    }
    if (!output.empty())
        output.erase(output.size() - 1);
    return output;
}

} // namespace tarn
