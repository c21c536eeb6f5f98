#include "tarn/utils/file/regularfile.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarn;
using tarn::test::ReadFile;
using tarn::test::WriteFile;

namespace
{

const char* Name(ReadResult result)
{
    switch (result)
    {
    case ReadResult::Ok:
        return "Ok";
    case ReadResult::Missing:
        return "Missing";
    case ReadResult::NotRegular:
        return "NotRegular";
    case ReadResult::TooLarge:
        return "TooLarge";
    }
    return "?";
}

const char* Name(WriteResult result)
{
    switch (result)
    {
    case WriteResult::Ok:
        return "Ok";
    case WriteResult::Failed:
        return "Failed";
    case WriteResult::NotRegular:
        return "NotRegular";
    }
    return "?";
}

// A scratch folder with one of each kind of path: a regular file, an empty one, a FIFO, a folder, and
// symlinks to the FIFO, to a device, to the file and to nothing.
class RegularFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile("data.txt", "abcd");
        WriteFile("empty.txt", "");
        ASSERT_EQ(0, mkfifo("pipe", 0600));
        ASSERT_EQ(0, mkdir("folder", 0755));
        ASSERT_EQ(0, symlink("pipe", "link-pipe"));
        ASSERT_EQ(0, symlink("/dev/zero", "link-zero"));
        ASSERT_EQ(0, symlink("data.txt", "link-data"));
        ASSERT_EQ(0, symlink("missing.txt", "dangling"));
    }
    tarn::test::ScratchDir myScratch;
};

} // namespace

TEST_F(RegularFileTest, OnlyRegularFilesWithinTheCapAreRead)
{
    struct Case
    {
        const char* path;
        std::size_t cap;
        ReadResult expected;
        std::string bytes;
    };
    const Case cases[] = {
        {"data.txt", 4, ReadResult::Ok, "abcd"},        {"link-data", 100, ReadResult::Ok, "abcd"},
        {"empty.txt", 0, ReadResult::Ok, ""},           {"data.txt", 3, ReadResult::TooLarge, ""},
        {"missing.txt", 100, ReadResult::Missing, ""},  {"dangling", 100, ReadResult::Missing, ""},
        {"pipe", 100, ReadResult::NotRegular, ""},      {"link-pipe", 100, ReadResult::NotRegular, ""},
        {"/dev/zero", 100, ReadResult::NotRegular, ""}, {"/dev/urandom", 100, ReadResult::NotRegular, ""},
        {"link-zero", 100, ReadResult::NotRegular, ""}, {"folder", 100, ReadResult::NotRegular, ""},
    };
    for (const Case& c : cases)
    {
        std::string bytes = "stale";
        const ReadResult got = PosixReadRegularFile(c.path, bytes, c.cap);
        EXPECT_EQ(c.expected, got) << c.path << ": expected " << Name(c.expected) << ", got " << Name(got);
        EXPECT_EQ(c.bytes, bytes) << c.path;
    }
}

TEST_F(RegularFileTest, TheLoggingReadNamesRefusedFilesAndStaysSilentForMissingOnes)
{
    struct Case
    {
        const char* path;
        std::size_t cap;
        bool expected;
        std::string log;
    };
    const Case cases[] = {
        {"data.txt", 4, true, ""},
        {"missing.txt", 100, false, ""},
        {"pipe", 100, false, "Not a regular file: pipe|"},
        {"/dev/zero", 100, false, "Not a regular file: /dev/zero|"},
        {"folder", 100, false, "Not a regular file: folder|"},
        {"link-pipe", 100, false, "Not a regular file: link-pipe|"},
        {"data.txt", 3, false, "File too large: data.txt|"},
    };
    for (const Case& c : cases)
    {
        tarn::test::CLogRecorder log;
        std::string bytes;
        EXPECT_EQ(c.expected, ReadRegularFileOrLog(c.path, bytes, c.cap)) << c.path;
        EXPECT_EQ(c.log, log.Text()) << c.path;
        for (int level : log.levels)
            EXPECT_EQ(3, level) << c.path << ": expected the error level, got " << level;
    }
}

TEST_F(RegularFileTest, WritesGoOnlyToRegularFilesAndNeverWaitForAReader)
{
    struct Case
    {
        const char* path;
        WriteMode mode;
        WriteResult expected;
        const char* file;    // the file to compare afterwards, "" for none
        std::string content; // what it then holds
    };
    const Case cases[] = {
        {"data.txt", WriteMode::Replace, WriteResult::Ok, "data.txt", "xy"},
        {"data.txt", WriteMode::Append, WriteResult::Ok, "data.txt", "abcdxy"},
        {"new.txt", WriteMode::Append, WriteResult::Ok, "new.txt", "xy"},
        {"new.txt", WriteMode::Replace, WriteResult::Ok, "new.txt", "xy"},
        {"link-data", WriteMode::Append, WriteResult::Ok, "data.txt", "abcdxy"},
        {"dangling", WriteMode::Replace, WriteResult::Ok, "missing.txt", "xy"},
        // A FIFO without a reader: an open without O_NONBLOCK would wait here for ever.
        {"pipe", WriteMode::Replace, WriteResult::NotRegular, "", ""},
        {"link-pipe", WriteMode::Append, WriteResult::NotRegular, "", ""},
        {"/dev/zero", WriteMode::Replace, WriteResult::NotRegular, "", ""},
        {"link-zero", WriteMode::Append, WriteResult::NotRegular, "", ""},
        {"folder", WriteMode::Replace, WriteResult::NotRegular, "", ""},
        {"folder/missing/x.txt", WriteMode::Replace, WriteResult::Failed, "", ""},
    };
    for (const Case& c : cases)
    {
        WriteFile("data.txt", "abcd");
        unlink("new.txt");
        unlink("missing.txt");
        const WriteResult got = PosixWriteRegularFile(c.path, "xy", c.mode);
        EXPECT_EQ(c.expected, got) << c.path << ": expected " << Name(c.expected) << ", got " << Name(got);
        if (*c.file)
        {
            EXPECT_EQ(c.content, ReadFile(c.file)) << c.path;
        }
    }
}

TEST_F(RegularFileTest, AFifoWithAReaderGetsNothing)
{
    const int reader = open("pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (WriteMode mode : {WriteMode::Replace, WriteMode::Append})
    {
        const WriteResult got = PosixWriteRegularFile("pipe", "xy", mode);
        EXPECT_EQ(WriteResult::NotRegular, got) << "expected NotRegular, got " << Name(got);
    }
    char buffer[4];
    EXPECT_GE(0, read(reader, buffer, sizeof(buffer))) << "expected nothing in the FIFO";
    close(reader);
}
