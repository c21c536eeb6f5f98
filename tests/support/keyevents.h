// Test helper: raw key events written as "d97 u97" (down or up, then the key code) handed to the input
// dispatcher, in order, with the character 0.
#pragma once

#include "tarn/inputdevice/cinputdispatcher.h"

#include <sstream>
#include <string>

namespace tarn
{
namespace test
{

inline void FeedKeys(const std::string& events)
{
    std::istringstream in(events);
    std::string event;
    while (in >> event)
    {
        const int key = std::stoi(event.substr(1));
        if (event[0] == 'd')
            CInputDispatcher::GetSingletonPtr()->KeyDown(key, 0);
        else
            CInputDispatcher::GetSingletonPtr()->KeyUp(key, 0);
    }
}

} // namespace test
} // namespace tarn
