// The Xlib front end of the assertion dialog: a fixed-size top-level window titled "CAssert error" that
// draws the CAssertDialog's controls in X's "fixed" font and runs its own event loop until one of the
// six buttons ends the dialog. A click focuses an edit control; typing, BackSpace and (in the multi-line
// description) Return edit it. The window manager's close request is ignored: only the buttons close it.
//
//     CAssertDialog dialog(record);
//     if (!CAssertDialogX11(dialog).Run()) { /* no display */ }
//
// The front end only borrows the dialog; all X resources live inside Run().
#pragma once

namespace tarn
{

class CAssertDialog;

class CAssertDialogX11
{
public:
    explicit CAssertDialogX11(CAssertDialog& dialog) : myDialog(dialog) {}

    // Shows the dialog and returns once a button has ended it; false at once when no display opens.
    bool Run();

private:
    CAssertDialog& myDialog;
};

} // namespace tarn
