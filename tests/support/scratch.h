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
            m_old = buf;
        char tmpl[] = "/tmp/tarn-test-XXXXXX";
        if (mkdtemp(tmpl))
            m_path = tmpl;
        if (!m_path.empty() && chdir(m_path.c_str()) != 0)
            m_path.clear();
    }
    ~ScratchDir()
    {
        if (!m_old.empty() && chdir(m_old.c_str()) != 0)
        {
        }
        if (!m_path.empty())
            nftw(m_path.c_str(), &Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    static int Remove(const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }
    std::string m_old;
    std::string m_path;
};

} // namespace test
} // namespace tarn
