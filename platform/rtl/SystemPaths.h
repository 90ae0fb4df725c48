#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>

#include <optional>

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

// The system folder as the suite's programs write it, with its closing backslash.
PLATFORM_API QString SystemFolder();

// A path under the system folder mapped under the settings folder, as LocalFileName
// does; a path outside the system folder, or one that climbs out of it or holds a
// drive or control character in a part, gives no path. Servers use it so a client can
// never make them touch arbitrary files.
PLATFORM_API std::optional<QString> MapSystemPath(const QString &systemPath);
