#include "tarn/utils/file/regularfile.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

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
    case ReadResult::ReadFailed:
        return "ReadFailed";
    case ReadResult::Stopped:
        return "Stopped";
    case ReadResult::Refused:
        return "Refused";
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

// A read call that hands out at most `chunk` bytes a call and, at call number `failAt` (from 0), fails
// with `error` instead, once.
struct FakeRead
{
    std::size_t chunk = 0;
    int failAt = -1;
    int error = 0;
    int calls = 0;
};
FakeRead s_fake;

ssize_t ReadThroughFake(int fd, void* buffer, std::size_t count)
{
    if (s_fake.calls++ == s_fake.failAt)
    {
        errno = s_fake.error;
        return -1;
    }
    return read(fd, buffer, count < s_fake.chunk ? count : s_fake.chunk);
}

// Puts the fake read in place for one scope.
struct FakeReadScope
{
    explicit FakeReadScope(const FakeRead& fake)
    {
        s_fake = fake;
        myPrevious = tarn::test::SetReadCall(&ReadThroughFake);
    }
    ~FakeReadScope() { tarn::test::SetReadCall(myPrevious); }
    ReadCall myPrevious;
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

// inotify reports every open of a watched inode before the open returns: a FIFO, a folder or a
// device node must show none, a regular file (the control) one.
TEST_F(RegularFileTest, WhatIsNoRegularFileIsNeverOpened)
{
    struct Case
    {
        const char* path;
        ReadResult expected;
        bool opened;
    };
    std::vector<Case> cases = {
        {"data.txt", ReadResult::Ok, true},
        {"pipe", ReadResult::NotRegular, false}, // no writer: an open without O_NONBLOCK would wait
        {"link-pipe", ReadResult::NotRegular, false},
        {"folder", ReadResult::NotRegular, false},
    };
    // A node of the null device of our own, so that nobody else's opens show; only where mknod is allowed.
    if (mknod("null-node", S_IFCHR | 0600, makedev(1, 3)) == 0)
        cases.push_back({"null-node", ReadResult::NotRegular, false});
    for (const Case& c : cases)
    {
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, c.path, IN_OPEN), 0) << c.path;
        std::string bytes;
        const ReadResult got = PosixReadRegularFile(c.path, bytes, 100);
        EXPECT_EQ(c.expected, got) << c.path << ": expected " << Name(c.expected) << ", got " << Name(got);
        alignas(inotify_event) char events[4096];
        const bool opened = read(watch, events, sizeof(events)) > 0;
        EXPECT_EQ(c.opened, opened) << c.path << ": expected " << (c.opened ? "an open" : "no open")
                                    << ", got " << (opened ? "one" : "none");
        close(watch);
    }
}

TEST_F(RegularFileTest, AReadThatFailsPartWayIsAnErrorAndInterruptedOnesAreRetried)
{
    WriteFile("data.txt", "abcdef");
    struct Case
    {
        const char* what;
        FakeRead fake;
        ReadResult expected;
        std::string bytes;
        std::string log; // of the logging read
    };
    const Case cases[] = {
        {"whole", {6, -1, 0}, ReadResult::Ok, "abcdef", ""},
        {"in pieces", {2, -1, 0}, ReadResult::Ok, "abcdef", ""},
        {"EINTR part-way", {2, 1, EINTR}, ReadResult::Ok, "abcdef", ""},
        {"EIO part-way", {2, 1, EIO}, ReadResult::ReadFailed, "", "Could not read file: data.txt|"},
        {"EIO at once", {2, 0, EIO}, ReadResult::ReadFailed, "", "Could not read file: data.txt|"},
        {"EAGAIN part-way", {2, 2, EAGAIN}, ReadResult::ReadFailed, "", "Could not read file: data.txt|"},
    };
    for (const Case& c : cases)
    {
        {
            FakeReadScope fake(c.fake);
            std::string bytes = "stale";
            const ReadResult got = PosixReadRegularFile("data.txt", bytes, 100);
            EXPECT_EQ(c.expected, got)
                << c.what << ": expected " << Name(c.expected) << ", got " << Name(got);
            EXPECT_EQ(c.bytes, bytes) << c.what;
        }
        {
            FakeReadScope fake(c.fake);
            tarn::test::CLogRecorder log;
            std::string bytes;
            EXPECT_EQ(c.expected == ReadResult::Ok, ReadRegularFileOrLog("data.txt", bytes, 100)) << c.what;
            EXPECT_EQ(c.log, log.Text()) << c.what;
        }
    }
}

// A file of two and a half pieces is read a piece at a time: the stop is asked before each piece and ends
// the read at once, and the first piece alone (with the whole file's size) decides a refusal. Neither
// leaves bytes behind; unasked, the file is read whole.
TEST_F(RegularFileTest, ALargeFileIsReadInPiecesThatTheReaderMayStopOrRefuseByTheFirst)
{
    std::string file(2 * kReadPiece + kReadPiece / 2, 'x');
    file[0] = 'A';
    file[kReadPiece] = 'B';
    WriteFile("large.bin", file);
    struct Case
    {
        const char* what;
        int stopBefore;   // the piece (from 0) before which the stop answers true, -1 never
        bool refuseFirst; // whether the first piece is refused
        ReadResult expected;
        int asked; // the stops asked
    };
    const Case cases[] = {
        {"unasked", -1, false, ReadResult::Ok, 3},
        {"stopped before the first piece", 0, false, ReadResult::Stopped, 1},
        {"stopped before the third piece", 2, false, ReadResult::Stopped, 3},
        {"refused by the first piece", -1, true, ReadResult::Refused, 1},
    };
    for (const Case& c : cases)
    {
        int asked = 0;
        std::string first;
        std::uint64_t size = 0;
        CReadQuestions questions;
        questions.stopped = [&] { return asked++ == c.stopBefore; };
        questions.refused = [&](const std::string& head, std::uint64_t whole)
        {
            first = head;
            size = whole;
            return c.refuseFirst;
        };
        std::string bytes = "stale";
        const ReadResult got = PosixReadRegularFile("large.bin", bytes, file.size(), questions);
        EXPECT_EQ(c.expected, got) << c.what << ": expected " << Name(c.expected) << ", got " << Name(got);
        EXPECT_EQ(c.expected == ReadResult::Ok ? file : std::string(), bytes) << c.what;
        EXPECT_EQ(c.asked, asked) << c.what << ": expected the stop asked " << c.asked << " times";
        if (c.stopBefore != 0)
        {
            EXPECT_EQ(file.substr(0, kReadPiece), first) << c.what << ": expected the first piece to decide";
            EXPECT_EQ(file.size(), size) << c.what;
        }
    }
    std::string bytes;
    EXPECT_EQ(ReadResult::Ok, PosixReadRegularFile("large.bin", bytes, file.size()));
    EXPECT_EQ(file, bytes);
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
