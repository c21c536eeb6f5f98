// Test helpers: a fresh scratch folder that a test works in for one scope.
#pragma once

#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn
{
namespace test
{

// Makes a new folder under /tmp and changes into it; on destruction changes back and removes it.
class ScratchDir
{
public:
    ScratchDir()
    {
        char buf[4096];
        if (getcwd(buf, sizeof(buf)))
            myOld = buf;
        char tmpl[] = "/tmp/tarn-test-XXXXXX";
        if (mkdtemp(tmpl))
            myPath = tmpl;
        if (!myPath.empty() && chdir(myPath.c_str()) != 0)
            myPath.clear();
    }
    ~ScratchDir()
    {
        if (!myOld.empty() && chdir(myOld.c_str()) != 0)
        {
        }
        if (!myPath.empty())
            nftw(myPath.c_str(), &Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return myPath; }
    std::string File(const std::string& name) const { return myPath + "/" + name; }

private:
    static int Remove(const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }
    std::string myOld;
    std::string myPath;
};

} // namespace test
} // namespace tarn
