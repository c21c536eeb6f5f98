// Singletons that test_singleton_early.cpp reaches first, from its static initialisers; the tests in
// test_singleton.cpp check them once main runs.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <string>

struct OtherFileStatic : tarn::CStaticSingleton<OtherFileStatic>
{
    OtherFileStatic() { ++constructions; }
    inline static int constructions = 0;
    std::string mark;
};

struct OtherFileOwned : tarn::CSingleton<OtherFileOwned>
{
    OtherFileOwned() { ++constructions; }
    inline static int constructions = 0;
    std::string mark;
};

// The instances as the static initialisers of test_singleton_early.cpp saw them.
OtherFileStatic* EarlyStaticSeen();
OtherFileOwned* EarlyOwnedSeen();
