// Started with TARN_ROOT_PROBE set, the test program builds the basic file system during static
// initialisation and exits at once: 0 when the root stayed "/" (the working directory is unreadable),
// 1 otherwise. It runs before the test framework registers anything (this file links first), since the
// framework itself refuses to start without a working directory.
#include "tarn/io/cfilesystembasicimpl.h"
#include "tarn/io/cpath.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
struct RootProbe
{
    RootProbe()
    {
        if (!getenv("TARN_ROOT_PROBE"))
            return;
        {
            tarn::CFileSystemBasicImpl probe;
        }
        _exit(tarn::CPath().GetAbsolute() == "/" ? 0 : 1);
    }
} s_rootProbe;
} // namespace
