// CKeyHook: the ui task's key hook; it does nothing.
#pragma once

#include "tarn/ui/ikeyhook.h"

namespace tarn
{
namespace ui
{

class CKeyHook : public IKeyHook
{
public:
    void OnKeyDown(int key) override { (void)key; }
    void OnKeyUp(int key) override { (void)key; }
};

} // namespace ui
} // namespace tarn
