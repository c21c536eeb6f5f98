// First use of two singletons from this file's static initialisers, before main and before (or after:
// link order decides) the other test file's own initialisers.
#include "tests/designpatterns/singleton/earlysingletons.h"

namespace
{

OtherFileStatic* Touch(OtherFileStatic* instance)
{
    instance->mark = "set during static initialisation";
    return instance;
}

OtherFileOwned* Touch(OtherFileOwned* instance)
{
    instance->mark = "set during static initialisation";
    return instance;
}

OtherFileStatic* const s_static = Touch(OtherFileStatic::GetSingletonPtr());
OtherFileOwned* const s_owned = Touch(OtherFileOwned::GetSingletonPtr());

} // namespace

OtherFileStatic* EarlyStaticSeen()
{
    return s_static;
}

OtherFileOwned* EarlyOwnedSeen()
{
    return s_owned;
}
