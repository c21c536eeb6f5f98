// The receiving end of the logger: every registered listener gets each finished line (its text with a
// trailing "\n" and its level: 0 debug, 1 normal, 2 warning, 3 error) and every indentation step (an
// empty text with -2 for one step deeper, -1 for one step back).
// The logger never owns a listener that was added from outside.
#pragma once

#include <string>

namespace tarn
{

class CLogListener
{
public:
    virtual ~CLogListener() {}
    virtual void Print(const std::string& text, int level) = 0;
};

} // namespace tarn
