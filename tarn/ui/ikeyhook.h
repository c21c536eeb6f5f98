// IKeyHook: called by the ui task with every raw key before the key event is built.
#pragma once

namespace tarn
{
namespace ui
{

class IKeyHook
{
public:
    virtual ~IKeyHook() {}
    virtual void OnKeyDown(int key) = 0;
    virtual void OnKeyUp(int key) = 0;
};

} // namespace ui
} // namespace tarn
