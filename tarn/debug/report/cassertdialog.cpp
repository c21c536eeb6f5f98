/*
 * Builds the assertion dialog as a flat list of controls, without any window-system calls, and
 * carries out what a pressed control means. The constructor lays out the report, the description,
 * the value rows and the buttons; other code refers to controls by index, which stays valid
 * because controls are only appended. Command either acts on the record and marks the dialog done,
 * or lets Change update one value. A null record gives a dialog without rows whose buttons just
 * close it.
 */
#include "tarn/debug/report/cassertdialog.h"

#include "tarn/debug/cassertrecord.h"
#include "tarn/debug/cassertvalue.h"

namespace tarn
{

const char* const CAssertDialog::kClassName = "CAssertError";
const char* const CAssertDialog::kTitle = "CAssert error";
const char* const CAssertDialog::kPresetDescription =
    "Write a little description on what happened and then press the mail button";

namespace
{
const std::size_t kValueTextLimit = 255;

CAssertDialogControl MakeControl(CAssertDialogControl::Kind kind, const std::string& text, int x, int y,
                                 int width, int height, int id, CAssertDialogControl::Edge edge)
{
    CAssertDialogControl control;
    control.kind = kind;
    control.text = text;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    control.id = id;
    control.edge = edge;
    return control;
}
} // namespace

CAssertDialog::CAssertDialog(CAssertRecord* record)
    : myRecord(record), myHeight(240), myReportText(kNoControl), myDescription(kNoControl), myDone(false)
{
    const std::size_t count = record ? record->GetValues().size() : 0;
    // Each value adds a 25-pixel row: with 2 values the height is 240 + 50 = 290 and the button
    // rows sit at y 205 and 230.
    myHeight = 240 + 25 * static_cast<int>(count);

    CAssertDialogControl report =
        MakeControl(CAssertDialogControl::kStatic, record ? record->GetReportText() : "", 10, 10, 280, 90, -1,
                    CAssertDialogControl::kNoEdge);
    report.transparent = true;
    myReportText = Add(report);
    // The report covers y 10 to 99 and this edit starts at 95, so the two overlap by five pixels.
    // Adding the edit later puts it on top for a front end that draws in list order.
    CAssertDialogControl description = MakeControl(CAssertDialogControl::kEdit, kPresetDescription, 10, 95,
                                                   280, 50, -1, CAssertDialogControl::kStaticEdge);
    description.multiline = true;
    myDescription = Add(description);

    // One row per watched value; the row follows from the slots already taken (two per row).
    for (std::size_t k = 0; k < count; ++k)
    {
        const CAssertValue* value = record->GetValues()[k];
        // Each pass below pushes exactly two slots, so half the size is the current row: after one
        // row the size is 2, giving row 1 at y 175 with value id 2 and "Change" id 3.
        const int row = static_cast<int>(myValueControls.size() / 2);
        const int y = 150 + 25 * row;
        const std::string label = std::string(value->IsConst() ? "const " : "") + value->GetTypeName() + " " +
                                  value->GetName() + " = ";
        const std::string text = value->GetHolder() ? value->GetHolder()->ToString() : std::string();
        myLabelControls.push_back(Add(MakeControl(CAssertDialogControl::kStatic, label, 10, y, 100, 20, -1,
                                                  CAssertDialogControl::kClientEdge)));
        if (value->IsConst())
        {
            myValueControls.push_back(Add(MakeControl(CAssertDialogControl::kStatic, text, 115, y, 100, 20,
                                                      2 * row, CAssertDialogControl::kClientEdge)));
            // The placeholder keeps two slots per row; without it Change would find the wrong
            // control for the rows that follow.
            myValueControls.push_back(kNoControl);
        }
        else
        {
            myValueControls.push_back(Add(MakeControl(CAssertDialogControl::kEdit, text, 115, y, 100, 20,
                                                      2 * row, CAssertDialogControl::kClientEdge)));
            myValueControls.push_back(AddButton("Change", 220, y, 50, 2 * row + 1));
        }
    }

    const int n = static_cast<int>(count);
    AddButton("Ignore", 10, 155 + 25 * n, 75, kIgnore);
    AddButton("Ignore All", 90, 155 + 25 * n, 75, kIgnoreAll);
    AddButton("Send mail", 170, 155 + 25 * n, 75, kSendMail);
    AddButton("Continue", 10, 180 + 25 * n, 75, kContinue);
    AddButton("Debug", 90, 180 + 25 * n, 75, kDebug);
    AddButton("Abort", 170, 180 + 25 * n, 75, kAbort);
}

int CAssertDialog::Add(const CAssertDialogControl& control)
{
    myControls.push_back(control);
    return static_cast<int>(myControls.size()) - 1;
}

int CAssertDialog::AddButton(const char* text, int x, int y, int width, int id)
{
    const int index = Add(
        MakeControl(CAssertDialogControl::kButton, text, x, y, width, 20, id, CAssertDialogControl::kNoEdge));
    // A later button with the same id takes the id over, as a later child window would.
    myButtons[id] = index;
    return index;
}

const std::string& CAssertDialog::GetText(int index) const
{
    // The result is a reference, so an index out of range needs a string that outlives the call.
    static const std::string empty;
    if (index < 0 || index >= static_cast<int>(myControls.size()))
        return empty;
    return myControls[index].text;
}

void CAssertDialog::SetText(int index, const std::string& text)
{
    if (index >= 0 && index < static_cast<int>(myControls.size()))
        myControls[index].text = text;
}

bool CAssertDialog::Command(int id)
{
    switch (id)
    {
    case kContinue:
        if (myRecord)
            myRecord->Continue();
        break;
    case kDebug:
        if (myRecord)
            myRecord->Debug();
        break;
    case kAbort:
        if (myRecord)
            myRecord->Abort();
        break;
    case kIgnore:
        if (myRecord)
            myRecord->Ignore();
        break;
    case kIgnoreAll:
        if (myRecord)
            myRecord->IgnoreAll();
        break;
    case kSendMail:
        // If the user has not edited the description, the preset text is what gets sent.
        if (myRecord)
            myRecord->SendBugReport(GetText(myDescription));
        break;
    default:
        Change(id);
        return false;
    }
    // Reached by the six buttons, after their action has run, so sending mail or breaking into the
    // debugger also ends the dialog.
    myDone = true;
    return true;
}

void CAssertDialog::Change(int id)
{
    if (id < 0 || !myRecord)
        return;
    // Integer division maps both ids of a row to it: ids 4 and 5 both give row 2, whose value
    // control is in slot 4.
    const std::size_t row = static_cast<std::size_t>(id / 2);
    if (row >= myRecord->GetValues().size() || 2 * row >= myValueControls.size())
        return;
    INamedValue* holder = myRecord->GetValues()[row]->GetHolder();
    const int control = myValueControls[2 * row];
    if (!holder || control == kNoControl)
        return;
    // The typed text is cut to the limit before it is parsed. Showing the holder's own text
    // afterwards tells the user what the value is now, which may differ from what was typed.
    holder->SetFromString(GetText(control).substr(0, kValueTextLimit));
    SetText(control, holder->ToString());
}

} // namespace tarn
