/*
 * Shows the dialog's controls in a plain Xlib window and turns mouse and keyboard events into
 * calls on the dialog. Run opens the display connection, and the window's loop then blocks until a
 * button marks the dialog done. The control texts live in the dialog: typing goes through SetText
 * and painting reads them back, while the window tracks the focused edit and the pressed button.
 * Changes are shown by repainting the whole window.
 */
#include "tarn/debug/report/cassertdialogX11.h"

#include "tarn/debug/report/cassertdialog.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace tarn
{

namespace
{

struct CColors
{
    unsigned long face;   // the dialog's background
    unsigned long window; // edit fields
    unsigned long text;
    unsigned long light;
    unsigned long shadow;
};

unsigned long Color(Display* display, unsigned short r, unsigned short g, unsigned short b,
                    unsigned long fallback)
{
    XColor color;
    // X colour components have 16 bits. Multiplying by 257 repeats the byte, so 0xd4 becomes
    // 0xd4d4 and 0xff becomes 0xffff, the full intensity.
    color.red = static_cast<unsigned short>(r * 257);
    color.green = static_cast<unsigned short>(g * 257);
    color.blue = static_cast<unsigned short>(b * 257);
    color.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &color))
        return fallback;
    return color.pixel;
}

// Everything one run of the dialog needs of X.
class CX11Window
{
public:
    CX11Window(CAssertDialog& dialog, Display* display)
        : myDialog(dialog), myDisplay(display), myFont(nullptr), myFocus(-1), myPressed(-1)
    {
        const int screen = DefaultScreen(display);
        const unsigned long black = BlackPixel(display, screen);
        const unsigned long white = WhitePixel(display, screen);
        myColors.face = Color(display, 0xd4, 0xd0, 0xc8, white);
        myColors.window = white;
        myColors.text = black;
        myColors.light = white;
        myColors.shadow = Color(display, 0x80, 0x80, 0x80, black);

        const unsigned int width = static_cast<unsigned int>(dialog.GetWidth());
        const unsigned int height = static_cast<unsigned int>(dialog.GetHeight());
        myWindow = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, black,
                                       myColors.face);
        XStoreName(display, myWindow, CAssertDialog::kTitle);
        XClassHint classHint;
        classHint.res_name = const_cast<char*>("cassert");
        classHint.res_class = const_cast<char*>(CAssertDialog::kClassName);
        XSetClassHint(display, myWindow, &classHint);
        XSizeHints* size = XAllocSizeHints();
        if (size)
        {
            size->flags = PMinSize | PMaxSize;
            // Equal minimum and maximum sizes ask the window manager to keep the window at the
            // size the layout was computed for.
            size->min_width = size->max_width = static_cast<int>(width);
            size->min_height = size->max_height = static_cast<int>(height);
            XSetWMNormalHints(display, myWindow, size);
            XFree(size);
        }
        // Take part in the close protocol so that the window manager does not kill us; the request is
        // then ignored.
        myDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, myWindow, &myDeleteWindow, 1);

        myGC = XCreateGC(display, myWindow, 0, nullptr);
        // The font may be missing on the server. myFont then stays null, and TextWidth, Ascent and
        // LineHeight answer with fixed estimates.
        myFont = XLoadQueryFont(display, "fixed");
        if (myFont)
            XSetFont(display, myGC, myFont->fid);

        // The description is where the user types first.
        if (dialog.GetDescriptionControl() != CAssertDialog::kNoControl)
            myFocus = dialog.GetDescriptionControl();

        // Events are selected before the window is mapped; otherwise the first Expose could be
        // missed and the window would stay unpainted.
        XSelectInput(display, myWindow,
                     ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask);
        XMapRaised(display, myWindow);
    }

    ~CX11Window()
    {
        // The server resources are released while the connection is still open, which Run ensures
        // by its inner scope.
        if (myFont)
            XFreeFont(myDisplay, myFont);
        XFreeGC(myDisplay, myGC);
        XDestroyWindow(myDisplay, myWindow);
        XSync(myDisplay, False); // gone at the server before the caller goes on
    }

    CX11Window(const CX11Window&) = delete;
    CX11Window& operator=(const CX11Window&) = delete;

    void Loop()
    {
        // Nothing is painted before the first Expose arrives. The done flag is tested after each
        // event, so the loop ends right after the button release that set it.
        while (!myDialog.IsDone())
        {
            XEvent event;
            XNextEvent(myDisplay, &event);
            switch (event.type)
            {
            case Expose:
                // A non-zero count means more Expose events of the same series follow. As Draw
                // repaints everything, it is enough to do it on the last one.
                if (event.xexpose.count == 0)
                    Draw();
                break;
            case ButtonPress:
                if (event.xbutton.button == Button1)
                    Press(HitTest(event.xbutton.x, event.xbutton.y));
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1)
                    Release(HitTest(event.xbutton.x, event.xbutton.y));
                break;
            case KeyPress:
                Key(event.xkey);
                break;
            case ClientMessage: // the close request: only the buttons end the dialog
            default:
                break;
            }
        }
    }

private:
    int HitTest(int x, int y) const
    {
        const std::vector<CAssertDialogControl>& controls = myDialog.GetControls();
        // Searches from the last control back because later ones are drawn over earlier ones. A
        // click at (20, 97) lies in both the report text and the description, and the description,
        // added later, gets it.
        for (int i = static_cast<int>(controls.size()) - 1; i >= 0; --i)
        {
            const CAssertDialogControl& c = controls[static_cast<std::size_t>(i)];
            if (x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height)
                return i;
        }
        return -1;
    }

    void Press(int index)
    {
        if (index < 0)
            return;
        const CAssertDialogControl& control = myDialog.GetControls()[static_cast<std::size_t>(index)];
        // Clicking a label or a button leaves the focus where it was, so typing continues in the
        // same edit.
        if (control.kind == CAssertDialogControl::kEdit)
            myFocus = index;
        else if (control.kind == CAssertDialogControl::kButton)
            myPressed = index;
        Draw();
    }

    void Release(int index)
    {
        // The button fires when the mouse is released over the same control it was pressed on, so
        // sliding off cancels the press. myPressed is cleared first so that the next Draw shows
        // the button raised again.
        const int pressed = myPressed;
        myPressed = -1;
        if (pressed >= 0 && pressed == index)
        {
            myDialog.Command(myDialog.GetControls()[static_cast<std::size_t>(pressed)].id);
            if (myDialog.IsDone())
                return;
        }
        Draw();
    }

    void Key(XKeyEvent& event)
    {
        if (myFocus < 0)
            return;
        const CAssertDialogControl& control = myDialog.GetControls()[static_cast<std::size_t>(myFocus)];
        // Editing happens at the end of the text: keys append there and Backspace removes the last
        // character. The copy is written back through SetText because the control list is
        // read-only here.
        std::string text = control.text;
        char buffer[32];
        KeySym key = NoSymbol;
        const int length = XLookupString(&event, buffer, sizeof(buffer), &key, nullptr);
        if (key == XK_BackSpace)
        {
            if (!text.empty())
                text.pop_back();
        }
        else if (key == XK_Return || key == XK_KP_Enter)
        {
            if (control.multiline)
                text += '\n';
        }
        else
        {
            for (int i = 0; i < length; ++i)
            {
                const unsigned char c = static_cast<unsigned char>(buffer[i]);
                // Drops control characters such as Tab (9) and Escape (27), as well as Delete
                // (127). Bytes from 128 up are kept.
                if (c >= 32 && c != 127)
                    text += static_cast<char>(c);
            }
        }
        myDialog.SetText(myFocus, text);
        Draw();
    }

    int TextWidth(const std::string& text) const
    {
        if (myFont)
            return XTextWidth(myFont, text.data(), static_cast<int>(text.size()));
        // Without a font a character is taken to be 6 pixels wide, matching the 10-pixel ascent
        // and 13-pixel line height below.
        return 6 * static_cast<int>(text.size());
    }
    int Ascent() const { return myFont ? myFont->ascent : 10; }
    int LineHeight() const { return myFont ? myFont->ascent + myFont->descent : 13; }

    // Breaks the text at its line ends and, within a line, at the last blank that keeps it in width.
    std::vector<std::string> Wrap(const std::string& text, int width) const
    {
        std::vector<std::string> lines;
        std::string::size_type start = 0;
        // The bound includes text.size(), so empty text gives one empty line and text ending in a
        // line end gives an empty last line. That is what moves the caret down after Return.
        while (start <= text.size())
        {
            std::string::size_type end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // With 6-pixel characters and width 60, "hello brave world" (102 pixels) is first cut
            // to 10 characters, then back to just after the blank at 5, giving "hello ", "brave "
            // and "world". A word without a blank is split at the width. The cut is at least 1, so
            // each pass shortens the line and the loop ends.
            while (TextWidth(line) > width && line.size() > 1)
            {
                std::string::size_type cut = line.size();
                while (cut > 1 && TextWidth(line.substr(0, cut)) > width)
                    --cut;
                std::string::size_type blank = line.rfind(' ', cut);
                if (blank != std::string::npos && blank > 0)
                    cut = blank + 1;
                lines.push_back(line.substr(0, cut));
                line = line.substr(cut);
            }
            lines.push_back(line);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return lines;
    }

    void Frame(const CAssertDialogControl& c, bool sunken)
    {
        // XDrawLine includes its end point, so the last column and row are one less than the
        // position plus size; otherwise the clip rectangle would cut them off.
        const int right = c.x + c.width - 1;
        const int bottom = c.y + c.height - 1;
        XSetForeground(myDisplay, myGC, sunken ? myColors.shadow : myColors.light);
        XDrawLine(myDisplay, myWindow, myGC, c.x, c.y, right, c.y);
        XDrawLine(myDisplay, myWindow, myGC, c.x, c.y, c.x, bottom);
        XSetForeground(myDisplay, myGC, sunken ? myColors.light : myColors.shadow);
        XDrawLine(myDisplay, myWindow, myGC, right, c.y, right, bottom);
        XDrawLine(myDisplay, myWindow, myGC, c.x, bottom, right, bottom);
    }

    void DrawControl(int index)
    {
        const CAssertDialogControl& c = myDialog.GetControls()[static_cast<std::size_t>(index)];
        // Clipping to the control keeps long labels and values from running into their neighbours.
        XRectangle clip = {static_cast<short>(c.x), static_cast<short>(c.y),
                           static_cast<unsigned short>(c.width), static_cast<unsigned short>(c.height)};
        XSetClipRectangles(myDisplay, myGC, 0, 0, &clip, 1, Unsorted);

        const bool edit = c.kind == CAssertDialogControl::kEdit;
        if (edit)
        {
            XSetForeground(myDisplay, myGC, myColors.window);
            XFillRectangle(myDisplay, myWindow, myGC, c.x, c.y, static_cast<unsigned int>(c.width),
                           static_cast<unsigned int>(c.height));
        }
        XSetForeground(myDisplay, myGC, myColors.text);
        if (c.kind == CAssertDialogControl::kButton)
        {
            // Centres the text; y is the baseline, hence the added ascent. With the fallback
            // metrics "Ignore" is 36 pixels wide, so in a 75 x 20 button it starts 19 pixels in,
            // with its baseline 13 down.
            const int x = c.x + (c.width - TextWidth(c.text)) / 2;
            const int y = c.y + (c.height - LineHeight()) / 2 + Ascent();
            XDrawString(myDisplay, myWindow, myGC, x, y, c.text.data(), static_cast<int>(c.text.size()));
            Frame(c, index == myPressed);
        }
        else
        {
            // Leaves 3 pixels on each side for the frame and a small margin.
            const int inner = c.width - 6;
            std::vector<std::string> lines;
            if (edit && !c.multiline)
            {
                // A one-line edit shows the end of its text.
                std::string tail = c.text;
                while (!tail.empty() && TextWidth(tail) > inner)
                    tail.erase(0, 1);
                lines.push_back(tail);
            }
            else
                lines = Wrap(c.text, inner);
            // Keep the last lines of a multi-line edit in view, as it scrolls.
            const int fit = (c.height - 4) / LineHeight();
            std::size_t first = 0;
            if (edit && fit > 0 && lines.size() > static_cast<std::size_t>(fit))
                first = lines.size() - static_cast<std::size_t>(fit);
            int y = c.y + 2 + Ascent();
            for (std::size_t i = first; i < lines.size(); ++i, y += LineHeight())
                XDrawString(myDisplay, myWindow, myGC, c.x + 3, y, lines[i].data(),
                            static_cast<int>(lines[i].size()));
            if (edit && index == myFocus && !lines.empty())
            {
                const int caretX = c.x + 3 + TextWidth(lines.back());
                // The loop has already moved y one line past the last text, so stepping back gives
                // the baseline of the last line, where typing continues.
                const int caretY = y - LineHeight();
                XDrawLine(myDisplay, myWindow, myGC, caretX, caretY - Ascent(), caretX, caretY + 2);
            }
            // Both edge kinds are drawn as the same sunken frame.
            if (c.edge != CAssertDialogControl::kNoEdge)
                Frame(c, true);
        }
        // Without this reset the background fill of the next Draw would be limited to the control
        // drawn last.
        XSetClipMask(myDisplay, myGC, None);
    }

    void Draw()
    {
        // The background is filled first to erase old text, since labels and buttons do not fill
        // their own area. Controls follow in list order, so later ones end up on top.
        XSetForeground(myDisplay, myGC, myColors.face);
        XFillRectangle(myDisplay, myWindow, myGC, 0, 0, static_cast<unsigned int>(myDialog.GetWidth()),
                       static_cast<unsigned int>(myDialog.GetHeight()));
        for (std::size_t i = 0; i < myDialog.GetControls().size(); ++i)
            DrawControl(static_cast<int>(i));
        XFlush(myDisplay);
    }

    CAssertDialog& myDialog;
    Display* myDisplay;
    Window myWindow;
    GC myGC;
    XFontStruct* myFont;
    Atom myDeleteWindow;
    CColors myColors;
    // Indices into the dialog's controls, with -1 for none: the edit that receives keys, and the
    // button held down.
    int myFocus;
    int myPressed;
};

} // namespace

bool CAssertDialogX11::Run()
{
    // A null name makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    {
        // The inner scope destroys the window before the display is closed, because its destructor
        // still uses the connection.
        CX11Window window(myDialog, display);
        window.Loop();
    }
    XCloseDisplay(display);
    return true;
}

} // namespace tarn
