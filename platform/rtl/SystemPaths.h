#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>

// The suite's programs name their files by Windows paths under the system folder
// "C:\VARNEL\VERSION\". On this machine that folder is one configurable settings
// folder, the same one the stand-in servers use: REINPAY_SETTINGS_DIR, else
// $XDG_DATA_HOME/reinpay, else ~/.local/share/reinpay.
PLATFORM_API QString SettingsFolder();

// The local file for a file name of the suite. A path under the system folder (letter
// case ignored, "\" or "/") lands under the settings folder, each part naming the
// existing entry of that name in any letter case; a part "." or ".." gives an empty
// name, so such a path can never leave the folder. Any other name is kept as it is.
PLATFORM_API QString LocalFileName(const QString &fileName);
