// CKeyCombinationCommand: a key action of the keyboard task's bindings for a combination of keys. On the
// down of any of its keys while all of them are down it runs its command line in the basic console,
// without echo, dropping the result.
//
//     GetKeyboard()->AddKeyListener({306, 113},
//         CSmartPtr<CKeyboardListener>(new CKeyCombinationCommand({306, 113}, "quit")), 10);
//
// The keyboard shares it (CSmartPtr) for as long as the keys are bound.
#pragma once

#include "tarn/inputdevice/ckeyboard.h"

#include <string>
#include <vector>

namespace tarn
{

class CKeyCombinationCommand : public CKeyCombination
{
public:
    CKeyCombinationCommand(const std::vector<int>& keys, const std::string& line)
        : CKeyCombination(keys), myLine(line)
    {
    }
    bool Fire(int key) override;

private:
    std::string myLine;
};

} // namespace tarn
