/*
 * Tests the dialog's model with no window: where the controls lie, what they show, and what typing
 * and pressing do. The tests fill a record, build a dialog on it, drive it through SetText,
 * Command and Change, and then look at the controls, the variable, the record, the log or the
 * mail. The controls stand in one list, and the other getters give indexes into it. The ignore
 * state and the mail settings outlive a test, so the tests that change them reset them at the end.
 */
#include "tarn/debug/report/cassertdialog.h"

#include "tarn/debug/cassertrecord.h"
#include "tarn/debug/cassertvalue.h"
#include "tarn/debug/report/cbugreportsettings.h"
#include "tests/debug/report/debugtestsupport.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using namespace tarn;

namespace
{

// The dialog shows this text unchanged as its first control.
const char* const kReport = "[ERROR] Assertion failed in file: a.cpp at line: 7\n\nExpression: 'x < 3'\n\n";

// A record at a.cpp:7 with n read-only int values named v0, v1, ...
void FillRecord(CAssertRecord& record, int n)
{
    // File and line make up the position that "Ignore" acts on, so records filled here share one
    // position.
    record.SetHeader(kReport, "x < 3", "a.cpp", 7);
    for (int k = 0; k < n; ++k)
    {
        const std::string name = "v" + std::to_string(k);
        // 10 + k is gone once this function returns, yet the dialog shows v0 as 10 later, so the
        // holder must keep the value itself.
        record.AddValue(
            new CAssertValue(typeid(int).name(), name, true, new CAssertValueCopy<int>(name, 10 + k)));
    }
}

// Adds a writable row over the caller's variable.
template <class T> void AddWritable(CAssertRecord& record, const std::string& name, T& variable)
{
    // The holder points at the variable, which must therefore still exist when the dialog reads or
    // changes it. The false marks the row writable and gives it an edit field and a "Change"
    // button.
    record.AddValue(
        new CAssertValue(typeid(T).name(), name, false, new CNamedValue<T>(name, &variable, false)));
}

// Looks the control up by button id; at() throws for an id without a button, which fails the test.
const CAssertDialogControl& Button(const CAssertDialog& dialog, int id)
{
    return dialog.GetControls()[static_cast<std::size_t>(dialog.GetButtons().at(id))];
}

} // namespace

TEST(CAssertDialog, LayoutFollowsTheNumberOfValues)
{
    struct Case
    {
        int values;
        int height;
        std::vector<int> rows;
        int firstButtonRow;
        int secondButtonRow;
    };
    // A value takes 25 pixels of height. Row k lies at 150 + 25 * k, the button rows at 155 and
    // 180 plus 25 per value, and the height is 240 plus the same: three values give 230, 255 and
    // 315.
    const Case cases[] = {
        {0, 240, {}, 155, 180},
        {1, 265, {150}, 180, 205},
        {3, 315, {150, 175, 200}, 230, 255},
    };
    for (const Case& c : cases)
    {
        CAssertRecord record;
        FillRecord(record, c.values);
        CAssertDialog dialog(&record);
        EXPECT_EQ(350, dialog.GetWidth());
        EXPECT_EQ(c.height, dialog.GetHeight()) << c.values << " values";
        ASSERT_EQ(c.rows.size(), dialog.GetLabelControls().size());
        // Two entries per value: the field of row k at 2 * k and its "Change" button at 2 * k + 1.
        // A read-only row keeps the second place with kNoControl, so the arithmetic holds for
        // mixed rows.
        ASSERT_EQ(2 * c.rows.size(), dialog.GetValueControls().size());
        for (std::size_t k = 0; k < c.rows.size(); ++k)
        {
            const CAssertDialogControl& label = dialog.GetControls()[dialog.GetLabelControls()[k]];
            const CAssertDialogControl& value = dialog.GetControls()[dialog.GetValueControls()[2 * k]];
            EXPECT_EQ(c.rows[k], label.y) << "row " << k << " of " << c.values;
            EXPECT_EQ(c.rows[k], value.y) << "row " << k << " of " << c.values;
            EXPECT_EQ(CAssertDialog::kNoControl, dialog.GetValueControls()[2 * k + 1])
                << "read-only row has no button";
        }
        const int top[] = {CAssertDialog::kIgnore, CAssertDialog::kIgnoreAll, CAssertDialog::kSendMail};
        const int bottom[] = {CAssertDialog::kContinue, CAssertDialog::kDebug, CAssertDialog::kAbort};
        for (int id : top)
            EXPECT_EQ(c.firstButtonRow, Button(dialog, id).y)
                << "button " << id << " with " << c.values << " values";
        for (int id : bottom)
            EXPECT_EQ(c.secondButtonRow, Button(dialog, id).y)
                << "button " << id << " with " << c.values << " values";
    }
}

TEST(CAssertDialog, ControlsCarryTheirTextsIdsAndPlaces)
{
    CAssertRecord record;
    FillRecord(record, 1);
    int lives = 3;
    AddWritable(record, "lives", lives);
    CAssertDialog dialog(&record);

    struct Case
    {
        CAssertDialogControl::Kind kind;
        std::string text;
        int x, y, width, height, id;
    };
    // The name typeid gives depends on the compiler, so the expected labels are put together at
    // run time.
    const std::string intName = typeid(int).name();
    // Compared by index, so the order counts too: report, description, value rows, then the
    // buttons. In row r the field has id 2 * r and the button 2 * r + 1, which gives "lives" in
    // row 1 the ids 2 and 3. The dialog's own buttons use 101 to 106.
    const std::vector<Case> expected = {
        {CAssertDialogControl::kStatic, kReport, 10, 10, 280, 90, -1},
        {CAssertDialogControl::kEdit, CAssertDialog::kPresetDescription, 10, 95, 280, 50, -1},
        {CAssertDialogControl::kStatic, "const " + intName + " v0 = ", 10, 150, 100, 20, -1},
        {CAssertDialogControl::kStatic, "10", 115, 150, 100, 20, 0},
        {CAssertDialogControl::kStatic, intName + " lives = ", 10, 175, 100, 20, -1},
        {CAssertDialogControl::kEdit, "3", 115, 175, 100, 20, 2},
        {CAssertDialogControl::kButton, "Change", 220, 175, 50, 20, 3},
        {CAssertDialogControl::kButton, "Ignore", 10, 205, 75, 20, 104},
        {CAssertDialogControl::kButton, "Ignore All", 90, 205, 75, 20, 105},
        {CAssertDialogControl::kButton, "Send mail", 170, 205, 75, 20, 106},
        {CAssertDialogControl::kButton, "Continue", 10, 230, 75, 20, 101},
        {CAssertDialogControl::kButton, "Debug", 90, 230, 75, 20, 102},
        {CAssertDialogControl::kButton, "Abort", 170, 230, 75, 20, 103},
    };
    ASSERT_EQ(expected.size(), dialog.GetControls().size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const Case& e = expected[i];
        const CAssertDialogControl& c = dialog.GetControls()[i];
        EXPECT_EQ(e.kind, c.kind) << "control " << i;
        EXPECT_EQ(e.text, c.text) << "control " << i;
        EXPECT_EQ(e.x, c.x) << "control " << i;
        EXPECT_EQ(e.y, c.y) << "control " << i;
        EXPECT_EQ(e.width, c.width) << "control " << i;
        EXPECT_EQ(e.height, c.height) << "control " << i;
        EXPECT_EQ(e.id, c.id) << "control " << i;
    }
    EXPECT_TRUE(dialog.GetControls()[1].multiline);
    // 240 plus 25 for each of the two rows.
    EXPECT_EQ(290, dialog.GetHeight());
}

TEST(CAssertDialog, ChangeReadsTheTextIntoTheHolderAndShowsItBack)
{
    struct Case
    {
        const char* typed;
        int pressedId; // the button, or the value control's own id
        int expectedValue;
        const char* expectedText;
    };
    // "lives" is row 1 and starts at 5. Id 3 is its "Change" button and id 2 its field, and both
    // apply the text. Spaces around the number are accepted but not shown again. 3000000000 is
    // above 2147483647, the largest 32-bit int, and leaves the 5 in place.
    const Case cases[] = {
        {"-7", 3, -7, "-7"},       {" 12 ", 3, 12, "12"},
        {"40", 2, 40, "40"},       {"abc", 3, 5, "5"}, // unreadable: the variable keeps its value
        {"3000000000", 3, 5, "5"},                     // out of range
    };
    for (const Case& c : cases)
    {
        CAssertRecord record;
        FillRecord(record, 1);
        int lives = 5;
        AddWritable(record, "lives", lives);
        CAssertDialog dialog(&record);
        // 2 * 1, the field of row 1; row 0 is the read-only v0.
        const int edit = dialog.GetValueControls()[2];
        dialog.SetText(edit, c.typed);

        // Command() returns true when the press ends the dialog.
        EXPECT_FALSE(dialog.Command(c.pressedId)) << "Change must keep the dialog open";
        EXPECT_FALSE(dialog.IsDone());
        EXPECT_EQ(c.expectedValue, lives) << "typed '" << c.typed << "'";
        // The field is refilled from the holder after the attempt, so rejected text gives way to
        // the value still in force.
        EXPECT_EQ(c.expectedText, dialog.GetText(edit)) << "typed '" << c.typed << "'";
    }
}

TEST(CAssertDialog, ChangeOnAHolderThatIgnoresTextWritesTheOldValueBack)
{
    CAssertRecord record;
    FillRecord(record, 1);
    CAssertDialog dialog(&record);
    const int value = dialog.GetValueControls()[0];
    dialog.SetText(value, "99");
    // 1 is 2 * 0 + 1, the id a "Change" button of row 0 would have. This read-only row has none,
    // so Change() is called directly.
    dialog.Change(1);
    EXPECT_EQ("10", dialog.GetText(value));
    // Text past 255 characters is cut before it reaches the holder.
    CAssertRecord longRecord;
    std::string variable;
    AddWritable(longRecord, "s", variable);
    CAssertDialog longDialog(&longRecord);
    longDialog.SetText(longDialog.GetValueControls()[0], std::string(300, 'x'));
    longDialog.Change(1);
    EXPECT_EQ(std::string(255, 'x'), variable);
}

TEST(CAssertDialog, ButtonsActOnTheRecordAndEndTheDialog)
{
    struct Case
    {
        int id;
        bool ignoredAfter;
        bool ignoreAllAfter;
        const char* logLine; // empty: none
    };
    // "Ignore All" must leave the record ignored as well as set the flag. Abort is missing because
    // it would end this process, and "Send mail" because it needs a server; both have tests of
    // their own.
    const Case cases[] = {
        {CAssertDialog::kContinue, false, false, ""},
        {CAssertDialog::kIgnore, true, false, ""},
        {CAssertDialog::kIgnoreAll, true, true, ""},
        {CAssertDialog::kDebug, false, false, "Debug: no debugger attached, continuing"},
    };
    for (const Case& c : cases)
    {
        // Needed before each case: the records share one position, so the ignore from the second
        // case would still hold in the "Debug" case, which expects none.
        g_ignoreAllAsserts = false;
        GetAssertIgnoreList().clear();
        test::CLogRecorder log;
        CAssertRecord record;
        FillRecord(record, 0);
        CAssertDialog dialog(&record);

        EXPECT_TRUE(dialog.Command(c.id)) << "button " << c.id;
        EXPECT_TRUE(dialog.IsDone()) << "button " << c.id;
        EXPECT_EQ(c.ignoredAfter, record.IsIgnored()) << "button " << c.id;
        EXPECT_EQ(c.ignoreAllAfter, g_ignoreAllAsserts) << "button " << c.id;
        EXPECT_EQ(std::string(c.logLine).empty() ? 0u : 1u, log.lines.size()) << "button " << c.id;
        // The count above is checked without stopping the test, so lines[0] is read only if it
        // exists.
        if (*c.logLine && !log.lines.empty())
        {
            EXPECT_EQ(c.logLine, log.lines[0]);
        }
    }
    g_ignoreAllAsserts = false;
    GetAssertIgnoreList().clear();
}

TEST(CAssertDialogDeathTest, AbortEndsTheProcess)
{
    CAssertRecord record;
    FillRecord(record, 0);
    CAssertDialog dialog(&record);
    // The press happens in a child process, so its end does not take the test run with it.
    EXPECT_DEATH(dialog.Command(CAssertDialog::kAbort), "");
}

TEST(CAssertDialog, FiftyOneValuesMakeAValueIdMeetAButtonId)
{
    CAssertRecord record;
    // Rows 0 to 51. The last field gets id 2 * 51 = 102, which is also the id of "Debug".
    FillRecord(record, 52);
    CAssertDialog dialog(&record);
    const CAssertDialogControl& row51 = dialog.GetControls()[dialog.GetValueControls()[2 * 51]];
    EXPECT_EQ(102, row51.id);
    // The lookup by id must find the button and not the value field that shares its number.
    EXPECT_EQ(CAssertDialog::kDebug, Button(dialog, 102).id);
    EXPECT_EQ("Debug", Button(dialog, 102).text) << "the button keeps the id's action";
    CAssertRecord fifty;
    FillRecord(fifty, 50);
    CAssertDialog apart(&fifty);
    // Row 49 is the last one here: 2 * 49 = 98, below the first button id.
    EXPECT_EQ(98, apart.GetControls()[apart.GetValueControls()[2 * 49]].id) << "50 values stay below 101";
}

// Row 50's "Change" gets id 101: it keeps the size of a "Change" button, and a press of 101 is "Continue".
TEST(CAssertDialog, AChangeButtonSharingAButtonIdKeepsItsSize)
{
    CAssertRecord record;
    // The 50 values above fill rows 0 to 49, so this one becomes row 50.
    FillRecord(record, 50);
    int last = 1;
    AddWritable(record, "last", last);
    CAssertDialog dialog(&record);
    // Place 101 in the value list, and by the same formula also the control's id.
    const int change = dialog.GetValueControls()[2 * 50 + 1];
    ASSERT_NE(CAssertDialog::kNoControl, change);
    const CAssertDialogControl& button = dialog.GetControls()[static_cast<std::size_t>(change)];
    EXPECT_EQ(101, button.id);
    EXPECT_EQ("Change", button.text);
    EXPECT_EQ(220, button.x);
    // The dialog's own buttons are 75 wide; that width here would mean the size was chosen by id.
    EXPECT_EQ(50, button.width) << "expected the 50 x 20 of a Change button, got " << button.width;
    EXPECT_EQ(20, button.height);
    EXPECT_EQ("Continue", Button(dialog, 101).text);
    // The result tells the two meanings apart: "Change" would return false and keep the dialog
    // open.
    EXPECT_TRUE(dialog.Command(101)) << "id 101 acts as Continue";
}

TEST(CAssertDialog, SendMailSendsTheDescriptionBox)
{
    struct Case
    {
        bool clearBox;
        std::string expectedTail;
    };
    // The untouched box sends the preset text. The cleared one leaves an empty line, so the value
    // line is followed directly by line breaks.
    const Case cases[] = {
        {false, std::string("\r\n") + CAssertDialog::kPresetDescription + "\r\n"},
        {true, "const " + std::string(typeid(int).name()) + " v0 = 10\r\n\r\n\r\n"},
    };
    for (const Case& c : cases)
    {
        test::ScratchDir scratch;
        // A new peer in a new folder for each case, so that message 1 is this case's mail.
        test::CSmtpPeer peer(scratch.Path());
        ASSERT_NE(0, peer.Port()) << "the SMTP peer did not start";
        test::SendBugReportsTo(peer);
        CAssertRecord record;
        FillRecord(record, 1);
        CAssertDialog dialog(&record);
        if (c.clearBox)
            dialog.SetText(dialog.GetDescriptionControl(), "");

        EXPECT_TRUE(dialog.Command(CAssertDialog::kSendMail));
        // Read without waiting: the mail has to be delivered by the time Command() returns.
        const std::string mail = peer.Message(1);
        ASSERT_GE(mail.size(), c.expectedTail.size()) << "no mail arrived";
        // Leaves out the last six characters, the three line breaks of two characters each that
        // end the mail after the description.
        EXPECT_EQ(c.expectedTail, mail.substr(mail.size() - c.expectedTail.size() - 6, c.expectedTail.size()))
            << "mail: " << mail;
    }
    // Back to the defaults, so that later tests do not send to a peer that has gone.
    GetBugReportSettings() = CBugReportSettings();
}
