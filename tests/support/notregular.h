// Test helper: paths that are not regular files, which every reader must refuse at once (the open of a
// FIFO without a writer waits for one, a device never ends, a folder has no bytes).
//
//     for (const NotRegularPath& p : NotRegularPaths("font"))   // in the current (scratch) folder
//         EXPECT_FALSE(Load(p.path)) << p.what;
//     MakeNotRegular("FIFO", run.File("data/dev/sprite.xml"));   // a fixed name made into one
#pragma once

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarn
{
namespace test
{

struct NotRegularPath
{
    std::string what;
    std::string path;
};

// The kinds MakeNotRegular makes.
inline const std::vector<std::string>& NotRegularKinds()
{
    static const std::vector<std::string> kinds = {"FIFO", "/dev/zero", "folder"};
    return kinds;
}

// Makes path into a FIFO without a writer, a symlink to /dev/zero or a folder; false when it cannot.
inline bool MakeNotRegular(const std::string& what, const std::string& path)
{
    if (what == "FIFO")
        return mkfifo(path.c_str(), 0600) == 0;
    if (what == "/dev/zero")
        return symlink("/dev/zero", path.c_str()) == 0;
    if (what == "folder")
        return mkdir(path.c_str(), 0755) == 0;
    return false;
}

// In the current folder: a FIFO, a folder and a symlink to a FIFO, each named name + "." + what; and
// /dev/zero and /dev/urandom themselves. Empty when one cannot be made.
inline std::vector<NotRegularPath> NotRegularPaths(const std::string& name)
{
    std::vector<NotRegularPath> paths = {{"FIFO", name + ".fifo"},
                                         {"folder", name + ".folder"},
                                         {"symlink to a FIFO", name + ".link"},
                                         {"/dev/zero", "/dev/zero"},
                                         {"/dev/urandom", "/dev/urandom"}};
    if (!MakeNotRegular("FIFO", paths[0].path) || !MakeNotRegular("folder", paths[1].path) ||
        symlink(paths[0].path.c_str(), paths[2].path.c_str()) != 0)
        return {};
    return paths;
}

} // namespace test
} // namespace tarn
