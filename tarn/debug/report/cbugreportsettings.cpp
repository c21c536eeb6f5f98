/*
 * Holds the settings in a function-local static, built on first call.
 */
#include "tarn/debug/report/cbugreportsettings.h"

namespace tarn
{

CBugReportSettings& GetBugReportSettings()
{
    static CBugReportSettings settings;
    return settings;
}

} // namespace tarn
