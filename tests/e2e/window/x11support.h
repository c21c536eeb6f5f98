// Test helpers for runs of the program under Xvfb: xdotool finds (waiting through ProgramRun) and
// measures the window, and a close message is sent as a window manager would send it. Include after gtest:
// Xlib's macros clash with it.
#pragma once

#include "tests/e2e/programrun.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace tarn
{
namespace test
{

// The first line a shell command prints, without its line end.
inline std::string FirstLine(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        if (fgets(buffer, sizeof(buffer), pipe))
            out = buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The id of the mapped window with exactly this title, now; "" when there is none.
inline std::string FindWindow(const std::string& title)
{
    return FirstLine("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
}

// The id of the program's window with exactly this title, waiting for it as for any sign that the
// program is ready (ProgramRun::WaitUntil); "" when the program ends or the deadline passes first.
inline std::string WaitForWindow(ProgramRun& run, const std::string& title)
{
    std::string id;
    run.WaitUntil(
        [&]
        {
            id = FindWindow(title);
            return !id.empty();
        });
    return id;
}

// "w x h" as xdotool reports the window's geometry.
inline std::string WindowSize(const std::string& id)
{
    const std::string line = FirstLine("xdotool getwindowgeometry " + id + " | grep Geometry");
    const size_t colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

inline bool HasWindowNamed(const std::string& title)
{
    return !FirstLine("xdotool search --name '^" + title + "$' 2>/dev/null").empty();
}

// What a window manager sends when the user closes the window: WM_PROTOCOLS with WM_DELETE_WINDOW.
inline bool SendCloseMessage(const std::string& id)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event = XEvent();
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::stoul(id));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent != 0;
}

// Gives the window the keyboard focus (there is no window manager to do it) and types the keys, in
// xdotool's names ("Escape", "ctrl+q").
inline bool TypeKeys(const std::string& id, const std::string& keys)
{
    return std::system(("xdotool windowfocus --sync " + id + " && xdotool key " + keys).c_str()) == 0;
}

} // namespace test
} // namespace tarn
