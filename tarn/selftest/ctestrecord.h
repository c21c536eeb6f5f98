// CTestRecord: one registered self-test: its function, its name and the source file it came from.
// Built by copying the three values; owns its two strings.
#pragma once

#include <string>

namespace tarn
{

// A self-test: 0 when it passed, anything else when it failed.
typedef int (*TestFunction)();

class CTestRecord
{
public:
    CTestRecord(TestFunction function, const std::string& name, const std::string& file);

    TestFunction GetFunction() const { return myFunction; }
    const std::string& GetName() const { return myName; }
    const std::string& GetFile() const { return myFile; }

private:
    TestFunction myFunction;
    std::string myName;
    std::string myFile;
};

} // namespace tarn
