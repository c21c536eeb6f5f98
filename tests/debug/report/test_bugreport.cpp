/*
 * Fills an assertion record, has it mail itself as a bug report to a local SMTP peer, and compares
 * the message and envelope that arrive with the expected text. Where a report goes is held in
 * global settings, so a fixture resets them around each mail test. The ignore test works on two
 * other globals, the ignore list and the ignore-all flag, and restores both itself without the
 * fixture.
 */
#include "tarn/debug/cassertrecord.h"

#include "tarn/debug/cassertvalue.h"
#include "tarn/debug/report/cbugreportsettings.h"
#include "tests/debug/report/debugtestsupport.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using namespace tarn;

namespace
{

// The values probe the mail text: a negative number, and a string of printf directives that must
// come out as %s%n, so it may never be used as a format.
void FillRecord(CAssertRecord& record)
{
    record.SetHeader("[ERROR] Assertion failed in file: a.cpp at line: 7\n\nExpression: 'i < n'\n\n", "i < n",
                     "a.cpp", 7);
    record.AddValue(new CAssertValue(typeid(int).name(), "i", true, new CAssertValueCopy<int>("i", -4)));
    record.AddValue(new CAssertValue(typeid(std::string).name(), "name", true,
                                     new CAssertValueCopy<std::string>("name", "%s%n")));
}

struct CBugReportFixture : ::testing::Test
{
    // Resetting at both ends keeps out settings left by an earlier test and stops the peer's
    // settings from reaching a later one.
    void SetUp() override { GetBugReportSettings() = CBugReportSettings(); }
    void TearDown() override { GetBugReportSettings() = CBugReportSettings(); }
};

} // namespace

TEST_F(CBugReportFixture, MailHasTheReportLayout)
{
    struct Case
    {
        std::string description;
        std::string lastLines;
    };
    // A lone dot is the SMTP end-of-message mark, so the third description arrives intact only if
    // the dot is doubled on the way out and undone by the peer.
    const Case cases[] = {
        {"it crashed\nafter the jump", "\r\nit crashed\r\nafter the jump\r\n"},
        {"", "\r\n\r\n"}, // an empty description leaves an empty last line
        {".", "\r\n.\r\n"},
    };
    for (const Case& c : cases)
    {
        test::ScratchDir scratch;
        test::CSmtpPeer peer(scratch.Path());
        ASSERT_NE(0, peer.Port()) << "the SMTP peer did not start";
        test::SendBugReportsTo(peer);
        GetBugReportSettings().greetingHost = "reporter.local";
        CAssertRecord record;
        FillRecord(record);

        record.SendBugReport(c.description);

        // The two blanks after From: and To: surround an empty display name. Type names are taken
        // from typeid because their spelling depends on the compiler.
        const std::string expected = "MIME-Version: 1.0\r\n"
                                     "From:  <tarn@127.0.0.1>\r\n"
                                     "To:  <bugs@127.0.0.1>\r\n"
                                     "Subject: BUGBUG: Cassert test program\r\n"
                                     "Content-type: text/plain; charset=US-ASCII\r\n"
                                     "\r\n"
                                     "\r\n\r\n"
                                     "[ERROR] Assertion failed in file: a.cpp at line: 7\r\n"
                                     "\r\n"
                                     "Expression: 'i < n'\r\n"
                                     "\r\n\r\n\r\n"
                                     "const " +
                                     std::string(typeid(int).name()) + " i = -4\r\n" + "const " +
                                     typeid(std::string).name() + " name = %s%n\r\n" + c.lastLines +
                                     "\r\n\r\n\r\n";
        EXPECT_EQ(expected, peer.Message(1)) << "description '" << c.description << "'";
        EXPECT_EQ("helo: reporter.local\nfrom: tarn@127.0.0.1\nto: bugs@127.0.0.1\n", peer.Envelope(1));
    }
}

TEST_F(CBugReportFixture, NoRecipientSendsNothing)
{
    // The fixture's fresh settings hold no recipient, so the attempt must leave exactly one line
    // in the log, at level 2.
    test::CLogRecorder log;
    CAssertRecord record;
    FillRecord(record);
    record.SendBugReport("x");
    ASSERT_EQ(1u, log.lines.size());
    EXPECT_EQ("No bug report recipient set: the bug report is not sent", log.lines[0]);
    EXPECT_EQ(2, log.levels[0]);
}

TEST(CAssertRecord, IgnoreMatchesFileAndLineExactly)
{
    GetAssertIgnoreList().clear();
    g_ignoreAllAsserts = false;
    CAssertRecord ignored;
    ignored.SetHeader("", "x", "dir/a.cpp", 7);
    // This enters the file and line in the global list. The records below are new objects, so a
    // match can come only from that list.
    ignored.Ignore();

    struct Case
    {
        const char* file;
        int line;
        bool expected;
    };
    const Case cases[] = {
        {"dir/a.cpp", 7, true},
        {"dir/a.cpp", 8, false},
        {"dir/A.cpp", 7, false},
        {"a.cpp", 7, false},
    };
    for (const Case& c : cases)
    {
        CAssertRecord record;
        record.SetHeader("", "x", c.file, c.line);
        EXPECT_EQ(c.expected, record.IsIgnored()) << c.file << ":" << c.line;
        // The flag must win even for places not on the list. It is switched off again before the
        // next row, whose first check needs the list alone to decide.
        g_ignoreAllAsserts = true;
        EXPECT_TRUE(record.IsIgnored()) << "ignore-all hides " << c.file << ":" << c.line;
        g_ignoreAllAsserts = false;
    }
    GetAssertIgnoreList().clear();
}
