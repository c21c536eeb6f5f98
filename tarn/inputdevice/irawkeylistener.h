// IRawKeyListener: receives every key event the input dispatcher is given. Keys are SDL 1.2 key symbols;
// the character of the event being delivered is set with SetChar just before OnKeyDown/OnKeyUp and read
// there with GetChar. Registered by its owner (CInputDispatcher::AddKeyListener); the destructor
// unregisters it.
#pragma once

namespace tarn
{

class IRawKeyListener
{
public:
    IRawKeyListener() : myChar(0) {}
    virtual ~IRawKeyListener();

    virtual void OnKeyDown(int key) = 0;
    virtual void OnKeyUp(int key) = 0;
    virtual void SetChar(char c) { myChar = c; }
    virtual char GetChar() { return myChar; }

    IRawKeyListener(const IRawKeyListener&) = delete;
    IRawKeyListener& operator=(const IRawKeyListener&) = delete;

private:
    char myChar;
};

} // namespace tarn
