// The keyboard and mouse tests' record of listener calls; JoinCalls gives its text form "a b c".
#pragma once

#include "tests/support/calls.h"

namespace tarn
{
namespace test
{

inline CallList g_log;

} // namespace test
} // namespace tarn
