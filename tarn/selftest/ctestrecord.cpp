/*
 * Copies both strings, so a record does not depend on the caller's.
 */
#include "tarn/selftest/ctestrecord.h"

namespace tarn
{

CTestRecord::CTestRecord(TestFunction function, const std::string& name, const std::string& file)
    : myFunction(function), myName(name), myFile(file)
{
}

} // namespace tarn
