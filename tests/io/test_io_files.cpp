/*
 * These tests drive the file system end to end: they write files with known bytes and times into a
 * scratch directory, then look at them through file names, input streams and the basic
 * implementation. Three pieces of process-wide state run through them: the working directory, the
 * current root, and the file system singleton with its installed implementation. A test that
 * changes one of these affects what later tests see, so the fixture sets the root afresh before
 * each of its tests. The start-up tests come first because they look at the root that static
 * initialisation left behind.
 */
#include "tarn/io/cfilename.h"
#include "tarn/io/cfilesystem.h"
#include "tarn/io/cfilesystembasicimpl.h"
#include "tarn/io/cinputstream.h"
#include "tarn/io/cpath.h"
#include "tarn/io/posixfiles.h"
#include "tests/support/logrecorder.h"
#include "tests/support/notregular.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

using namespace tarn;

namespace
{

// Gives an empty string when getcwd fails, which also happens when the name does not fit in the
// buffer.
std::string WorkingDirectory()
{
    char buf[4096];
    return getcwd(buf, sizeof(buf)) ? std::string(buf) : std::string();
}

// Sets both access and write time to writeTime, in seconds since the epoch, so tests can compare
// exact values.
void WriteFile(const std::string& name, const std::string& bytes, long writeTime)
{
    std::ofstream out(name.c_str(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream must be closed before utime: bytes flushed later would replace the chosen write
    // time with the current one.
    out.close();
    struct utimbuf times = {writeTime, writeTime};
    utime(name.c_str(), &times);
}

// A scratch folder that is also the current root, as after start-up in that folder.
class FilesTest : public ::testing::Test
{
protected:
    // The fixture's members are constructed before SetUp runs, so the working directory read here
    // is already the scratch folder.
    void SetUp() override { SetCurrentRoot(WorkingDirectory()); }
    tarn::test::ScratchDir myScratch;
};

// The length is passed because the text holds a zero byte, at which a plain C string would end. It
// adds up as 10 for the first line with "\r\n", 9 for the second with "\n", 1 for the zero and 4
// for "tail".
const std::string kBytes("line one\r\nline two\n\0tail", 24);

} // namespace

// Nothing in this process has set the root: start-up made it the working directory, or kept "/" when
// the working directory could not be read.
TEST(FileSystemStartUp, RootIsTheWorkingDirectoryOrSlash)
{
    char buf[4096];
    const bool readable = getcwd(buf, sizeof(buf)) != nullptr && std::string(buf).size() < 1024;
    // buf is read here just when getcwd filled it; otherwise the conditional picks "/" without
    // touching it.
    EXPECT_EQ(CPath().GetAbsolute(), readable ? NormalizePath(buf) : std::string("/"));
    // "/" exists on any POSIX system, so a false answer would mean that no implementation was
    // installed.
    EXPECT_TRUE(CFileName("/").Exists()) << "the installed implementation answers";
}

// The same case, started in a directory that no longer exists, so getcwd fails during static
// initialisation.
TEST(FileSystemStartUp, StartsInRemovedDirectory)
{
    char self[4096];
    // readlink writes no terminating zero, hence the spare byte in the size and the explicit
    // terminator below. The link gives the program's full path, so the child can start it from any
    // directory.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    tarn::test::ScratchDir scratch;
    ASSERT_EQ(mkdir("gone", 0755), 0);

    // The directory is changed and removed in a child process, so the parent's working directory
    // stays usable.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // Linux lets a process remain in a directory that has been removed; from then on getcwd
        // fails there.
        if (chdir("gone") == 0 && rmdir("../gone") == 0)
        {
            const int devnull = open("/dev/null", O_WRONLY);
            // The child's standard output goes to /dev/null so that it does not mix with the
            // report of this run.
            dup2(devnull, 1);
            setenv("TARN_ROOT_PROBE", "1", 1);
            // Replacing the process image runs static initialisation again, this time inside the
            // removed directory and with the probe variable set. execl returns only when it fails.
            execl(self, self, static_cast<char*>(nullptr));
        }
        // 99 marks a failed preparation or exec, distinct from the probe's 0 and 1. _exit skips
        // the exit handlers and does not flush output buffers inherited from the parent.
        _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WIFEXITED is false when a signal ended the child; the exit status has meaning only after
    // this check.
    ASSERT_TRUE(WIFEXITED(status)) << "the child must not crash";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "expected root \"/\" in the child";
}

TEST_F(FilesTest, InfoOfFileDirectoryAndMissingName)
{
    WriteFile("data.bin", kBytes, 1234567890);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    // The folder gets a real write time, so the 0 expected below shows that directories report no
    // time, not that the time happened to be 0.
    struct utimbuf times = {1000000000, 1000000000};
    utime("folder", &times);
    WriteFile("empty.txt", "", 1500000000);

    struct Case
    {
        const char* name;
        int size;
        int writeTime;
        bool exists;
    };
    // A directory exists but has size 0 and time 0, so Exists is what tells it from a missing
    // name. The empty file differs from both by its write time.
    const Case cases[] = {
        {"data.bin", 24, 1234567890, true},
        {"empty.txt", 0, 1500000000, true},
        {"folder", 0, 0, true},
        {"folder/../data.bin", 24, 1234567890, true},
        {"missing.txt", 0, 0, false},
        {"folder/missing", 0, 0, false},
    };
    for (const Case& c : cases)
    {
        const CFileName f(c.name);
        EXPECT_EQ(f.Exists(), c.exists) << c.name << ": expected exists " << c.exists;
        EXPECT_EQ(f.GetSize(), c.size) << c.name << ": expected size " << c.size << ", got " << f.GetSize();
        EXPECT_EQ(f.GetWriteTime(), c.writeTime)
            << c.name << ": expected write time " << c.writeTime << ", got " << f.GetWriteTime();
    }
    const std::string absolute = myScratch.File("data.bin");
    EXPECT_EQ(CFileName(absolute.c_str()).GetSize(), 24) << "an absolute name works from anywhere";
}

TEST_F(FilesTest, StreamReadsKnownBytes)
{
    WriteFile("data.bin", kBytes, 1234567890);
    CInputStream in = CFileSystem::GetSingletonPtr()->Open(CFileName("data.bin"));
    ASSERT_TRUE(in.IsOpen());

    struct Step
    {
        int size;
        std::string expected;
    };
    // The steps share one stream, so each starts where the last stopped. Sizes 0 and -3 must not
    // move it: 10 + 9 bytes are then consumed, 5 of the 24 remain, and the read of 6 fills 5 and
    // leaves the last "#".
    const Step steps[] = {
        {10, "line one\r\n"},
        {0, ""},
        {-3, ""},
        {9, "line two\n"},
        {6, std::string("\0tail", 5) + "#"}, // one past the end: the rest, then nothing
    };
    for (const Step& s : steps)
    {
        // The "#" filler shows which bytes Read left untouched.
        std::string buf(s.expected.size(), '#');
        in.Read(&buf[0], s.size);
        EXPECT_EQ(buf, s.expected) << "read of " << s.size << ": expected '" << s.expected << "', got '"
                                   << buf << "'";
    }
    char after[4] = {'#', '#', '#', '#'};
    in.Read(after, 4);
    EXPECT_EQ(std::string(after, 4), "####") << "reading at the end gives nothing";
    in.Close();
    EXPECT_FALSE(in.IsOpen());
}

TEST_F(FilesTest, StreamOfMissingFileIsOpenButReadsNothing)
{
    CInputStream in = CFileSystem::GetSingletonPtr()->Open(CFileName("missing.txt"));
    EXPECT_TRUE(in.IsOpen()) << "it holds the implementation";
    char buf[4] = {'#', '#', '#', '#'};
    in.Read(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "####");
    in.Close();
    EXPECT_FALSE(in.IsOpen());
    // Reading and closing again after Close must have no effect; the buffer check below covers
    // this read too.
    in.Read(buf, 4);
    in.Close();
    EXPECT_EQ(std::string(buf, 4), "####");

    // IsOpen on the stream does not reveal a missing file, so the implementation is asked
    // directly: its null handle does.
    CFileSystemBasicImpl impl;
    EXPECT_TRUE(impl.Open(CFileName("missing.txt")).IsNull()) << "no handle for a missing file";
}

TEST_F(FilesTest, StreamsOfWhatIsNotARegularFileOrTooLargeReadNothingAndAreLogged)
{
    std::vector<tarn::test::NotRegularPath> paths = tarn::test::NotRegularPaths("data");
    ASSERT_FALSE(paths.empty());
    WriteFile("large.bin", "abc", 1);
    // truncate extends the three-byte file to one byte over the limit without the test having to
    // write that much data.
    ASSERT_EQ(0, truncate("large.bin", static_cast<off_t>(CFileStreamHandle::kLargestFile) + 1));
    struct Case
    {
        std::string path;
        std::string log;
    };
    std::vector<Case> cases = {
        {"large.bin", "File too large: " + CFileName("large.bin").GetAbsolute() + "|"}};
    for (const tarn::test::NotRegularPath& p : paths)
        cases.push_back({p.path, "Not a regular file: " + CFileName(p.path).GetAbsolute() + "|"});
    for (const Case& c : cases)
    {
        // A new recorder for each case keeps the messages of earlier cases out of the comparison.
        tarn::test::CLogRecorder log;
        CInputStream in = CFileSystem::GetSingletonPtr()->Open(CFileName(c.path));
        EXPECT_TRUE(in.IsOpen()) << c.path << ": it holds the implementation";
        char buf[4] = {'#', '#', '#', '#'};
        in.Read(buf, 4);
        EXPECT_EQ(std::string(buf, 4), "####") << c.path;
        // The log is compared before the implementation is asked directly below, so it covers the
        // one Open made through the singleton.
        EXPECT_EQ(c.log, log.Text()) << c.path << ": expected " << c.log << ", got " << log.Text();
        EXPECT_TRUE(CFileSystemBasicImpl().Open(CFileName(c.path)).IsNull()) << c.path << ": no handle";
    }
}

TEST_F(FilesTest, CopiesShareTheHandleUntilTheLastCloses)
{
    WriteFile("data.bin", "abcdef", 1);
    {
        CInputStream first = CFileSystem::GetSingletonPtr()->Open(CFileName("data.bin"));
        char buf[3] = {0, 0, 0};
        {
            // The copy reads the first three bytes, and the inner block then destroys both it and
            // the assigned stream. The original must go on at offset 3 and get "def".
            CInputStream copy(first);
            copy.Read(buf, 3);
            EXPECT_EQ(std::string(buf, 3), "abc");
            CInputStream assigned;
            assigned = copy;
            EXPECT_TRUE(assigned.IsOpen());
        }
        ASSERT_TRUE(first.IsOpen()) << "closing a copy leaves the original open";
        first.Read(buf, 3);
        EXPECT_EQ(std::string(buf, 3), "def") << "copies read one shared stream";
    }
    // This has to stand outside the block, after the destructor of first has released the last
    // reference.
    EXPECT_TRUE(CSmartPtrRegistry<CFileStreamHandle>::GetSingletonPtr()->IsEmpty())
        << "the handle goes with its last stream";
}

TEST_F(FilesTest, WithoutImplementationEverythingIsDefault)
{
    WriteFile("data.bin", "abc", 5);
    // After Delete, GetSingletonPtr gives a file system with no implementation, which is the state
    // under test.
    CFileSystem::Delete();
    CFileSystem* fs = CFileSystem::GetSingletonPtr();

    const CFileInfo info = fs->GetFileInfo(CFileName("data.bin"));
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(info.writeTime, 0);
    EXPECT_FALSE(info.exists);
    EXPECT_FALSE(CFileName("data.bin").Exists());
    EXPECT_EQ(fs->MakeFileName(CPath("sub/x.txt"), CPath()).GetAbsolute(), CPath().GetAbsolute())
        << "a default file name";
    CInputStream in = fs->Open(CFileName("data.bin"));
    EXPECT_FALSE(in.IsOpen());

    // Besides being tested, this restores an implementation for the tests that run later in the
    // same process.
    fs->SetImplementation(CSmartPtr<IFileSystemImpl>(new CFileSystemBasicImpl));
    EXPECT_TRUE(CFileName("data.bin").Exists()) << "an installed implementation answers";
    EXPECT_EQ(fs->MakeFileName(CPath("sub/x.txt"), CPath("/unused")).GetAbsolute(),
              NormalizePath(WorkingDirectory() + "/sub/x.txt"))
        << "the basic implementation copies the path and ignores the root";
}

// The working directory cannot be read: the root stays what it was, "/" at start-up.
TEST_F(FilesTest, UnreadableWorkingDirectoryKeepsTheRoot)
{
    struct Case
    {
        const char* name;
        bool (*enter)(); // leaves the process in a directory whose name getcwd cannot give
    };
    const Case cases[] = {
        {"removed directory",
         [] { return mkdir("gone", 0755) == 0 && chdir("gone") == 0 && rmdir("../gone") == 0; }},
    };
    const char* roots[] = {"/", "/kept/root"};
    for (const Case& c : cases)
    {
        for (const char* root : roots)
        {
            // Each round gets its own scratch directory, so "gone" can be created anew.
            tarn::test::ScratchDir inner;
            ASSERT_TRUE(c.enter()) << c.name;
            // The old content must be cleared on failure, not left for the caller to mistake for a
            // directory.
            std::string directory = "stale";
            EXPECT_FALSE(PosixGetWorkingDirectory(directory)) << c.name;
            EXPECT_EQ(directory, "") << c.name;
            // The root is set before the implementation is built, since its constructor is what
            // would replace it. The second root shows that the old value is kept rather than reset
            // to "/".
            SetCurrentRoot(root);
            CFileSystemBasicImpl impl;
            EXPECT_EQ(CPath().GetAbsolute(), root)
                << c.name << ": expected root '" << root << "', got '" << CPath().GetAbsolute() << "'";
        }
    }
}

// A working directory deeper than any fixed buffer is still the root, not "/".
TEST_F(FilesTest, LongWorkingDirectoryBecomesTheRoot)
{
    tarn::test::ScratchDir inner;
    const std::string part(200, 'd');
    // Entering each level keeps the names passed to mkdir short. Six levels of 200 characters plus
    // a slash make 1206, so the check for more than 1200 holds whatever the scratch folder is
    // called.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(mkdir(part.c_str(), 0755) == 0 && chdir(part.c_str()) == 0);
    const std::string expected = NormalizePath(WorkingDirectory());
    ASSERT_GT(expected.size(), 1200u);
    std::string directory;
    EXPECT_TRUE(PosixGetWorkingDirectory(directory));
    EXPECT_EQ(directory, WorkingDirectory());
    // Starting from a different root proves that the constructor set the expected one.
    SetCurrentRoot("/");
    CFileSystemBasicImpl impl;
    EXPECT_EQ(CPath().GetAbsolute(), expected);
}

TEST_F(FilesTest, BasicImplementationTakesTheWorkingDirectoryAsRoot)
{
    // A root unlike the working directory makes the change by the constructor visible.
    SetCurrentRoot("/somewhere");
    CFileSystemBasicImpl impl;
    EXPECT_EQ(CPath().GetAbsolute(), NormalizePath(WorkingDirectory()));
    EXPECT_EQ(CFileName("x/y.txt").GetRelativeToRoot(), "x/y.txt");
}
