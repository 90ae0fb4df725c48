#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>

// A plain OK box captioned with the application's title, through the application
// object's dialog service.
PLATFORM_API void ShowMessage(const QString &text);
