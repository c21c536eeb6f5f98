// Self-test of the texture manager: it has nothing to check on its own.
#include "tarn/selftest/ctester.h"

namespace
{

int CTextureManagerTest()
{
    return 0;
}

tarn::CTester s_registerCTextureManagerTest(&CTextureManagerTest, "CTextureManagerTest", __FILE__);

} // namespace
