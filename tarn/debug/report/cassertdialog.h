// The assertion dialog, free of any window system: the controls with their texts, ids and layout, the
// six button actions and the "Change" of an editable value. A front end (cassertdialogX11.h) draws the
// controls, feeds the user's typing into their texts and hands button presses to Command().
//
//     CAssertDialog dialog(record);            // builds the controls for the record
//     ...user types into an edit...            // dialog.SetText(index, text)
//     if (dialog.Command(id)) close();         // a button: true when the dialog is done
//
// Layout (client pixels; n values, row k): report text at (10, 10) 280 x 90; description at (10, 95)
// 280 x 50; row k's label at (10, 150 + 25k), its value (id 2k) at (115, ...), its "Change" button
// (id 2k + 1, editable rows only) at (220, ...); buttons "Ignore" 104, "Ignore All" 105, "Send mail" 106
// at y 155 + 25n and "Continue" 101, "Debug" 102, "Abort" 103 at y 180 + 25n. The window is
// 350 x (240 + 25n). With 51 values or more, value ids run into the button ids; buttons win.
// The dialog does not own the record.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tarn
{

class CAssertRecord;

struct CAssertDialogControl
{
    enum Kind
    {
        kStatic,
        kEdit,
        kButton
    };
    enum Edge
    {
        kNoEdge,
        kClientEdge, // sunken
        kStaticEdge  // thin
    };

    Kind kind = kStatic;
    std::string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int id = -1; // -1: no id
    Edge edge = kNoEdge;
    bool transparent = false;
    bool multiline = false;
};

class CAssertDialog
{
public:
    enum ButtonId
    {
        kContinue = 101,
        kDebug = 102,
        kAbort = 103,
        kIgnore = 104,
        kIgnoreAll = 105,
        kSendMail = 106
    };
    static const char* const kClassName;
    static const char* const kTitle;
    static const char* const kPresetDescription;
    static constexpr int kNoControl = -1;

    explicit CAssertDialog(CAssertRecord* record);

    int GetWidth() const { return 350; }
    int GetHeight() const { return myHeight; }
    CAssertRecord* GetRecord() const { return myRecord; }

    const std::vector<CAssertDialogControl>& GetControls() const { return myControls; }
    // Indices into GetControls().
    int GetReportTextControl() const { return myReportText; }
    int GetDescriptionControl() const { return myDescription; }
    // Two slots per row: the value control, then the "Change" button or kNoControl.
    const std::vector<int>& GetValueControls() const { return myValueControls; }
    const std::vector<int>& GetLabelControls() const { return myLabelControls; }
    // Button id -> control index.
    const std::map<int, int>& GetButtons() const { return myButtons; }

    const std::string& GetText(int index) const;
    void SetText(int index, const std::string& text);

    // A press of the control with this id. The six buttons act on the record and end the dialog
    // (returns true); any other id is a row's "Change" and the dialog stays open (returns false).
    bool Command(int id);
    // Reads the row's value text (at most 255 characters) into its holder and shows the holder's text.
    void Change(int id);
    bool IsDone() const { return myDone; }

private:
    int Add(const CAssertDialogControl& control);
    int AddButton(const char* text, int x, int y, int width, int id);

    CAssertRecord* myRecord;
    int myHeight;
    std::vector<CAssertDialogControl> myControls;
    int myReportText;
    int myDescription;
    std::vector<int> myValueControls;
    std::vector<int> myLabelControls;
    std::map<int, int> myButtons;
    bool myDone;
};

} // namespace tarn
