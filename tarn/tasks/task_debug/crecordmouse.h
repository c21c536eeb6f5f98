// CRecordMouse: records the raw mouse events the input dispatcher delivers into a text file, one line
// each, the file opened and closed per line so it is complete after every event:
//
//     1734280000          the seed: time(nullptr) when the recording started (also SetRandomSeed'd)
//     5000 mm 10 20       t = GetTicks(), "mm" a move to (x, y)
//     5100 md 1           "md" a press, "mu" a release, with the button mask
//
// Relative motion is not recorded. A file that cannot be written loses its lines silently; a path that
// names something other than a regular file (a FIFO, a device, a folder) is never opened to wait or
// write on: the constructor logs "CRecordMouse::CRecordMouse() - Not a regular file: " + the path, and
// the lines are lost. The recorder is a dispatcher mouse listener from its construction to its
// destruction.
#pragma once

#include "tarn/inputdevice/irawmouselistener.h"
#include "tarn/tasks/task_debug/idebuginputhelper.h"

#include <string>

namespace tarn
{

class CRecordMouse : public IRawMouseListener, public IDebugInputHelper
{
public:
    // Empties the file and writes the seed line.
    explicit CRecordMouse(const std::string& file);
    ~CRecordMouse() override;

    void OnMouseMove(int x, int y) override;
    void OnButtonDown(int mask) override;
    void OnButtonUp(int mask) override;
    void Update() override {}

private:
    void Append(const std::string& line);

    std::string myFileName;
};

} // namespace tarn
