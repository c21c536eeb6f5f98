// CRawKeyRole: the raw key listener role under its own names (OnRawKeyDown, OnRawKeyUp), for a class
// that is also a CKeyboardListener, whose OnKeyDown/OnKeyUp have the same signatures: the two roles
// stay apart, and a key reaches each role once.
#pragma once

#include "tarn/inputdevice/irawkeylistener.h"

namespace tarn
{
namespace ui
{

class CRawKeyRole : public IRawKeyListener
{
public:
    void OnKeyDown(int key) final { OnRawKeyDown(key); }
    void OnKeyUp(int key) final { OnRawKeyUp(key); }

    virtual void OnRawKeyDown(int key) = 0;
    virtual void OnRawKeyUp(int key) = 0;
};

} // namespace ui
} // namespace tarn
