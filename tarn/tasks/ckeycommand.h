// CKeyCommand: a key action of the keyboard task's bindings. On every down of its key it runs its
// command line in the basic console, without echo, dropping the result.
//
//     GetKeyboard()->AddKeyListener(27, CSmartPtr<CKeyboardListener>(new CKeyCommand("quit")), 10);
//
// The keyboard shares it (CSmartPtr) for as long as the key is bound.
#pragma once

#include "tarn/inputdevice/ckeyboard.h"

#include <string>

namespace tarn
{

class CKeyCommand : public CKeyboardListener
{
public:
    explicit CKeyCommand(const std::string& line) : myLine(line) {}
    bool Fire(int key) override;

private:
    std::string myLine;
};

} // namespace tarn
