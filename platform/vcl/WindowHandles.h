#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Windows.h"

class QWindow;

// Window handles are 32-bit numbers, as the host's interface carries them. A native
// window id does not always fit in 32 bits, so the platform gives each window a number
// of its own and keeps the table from that number back to the window. A number is
// never given to a second window, and it leaves the table when its window is gone.

// The window's handle, given out the first time it is asked for; 0 for no window.
PLATFORM_API HWND WindowHandle(QWindow *window);
// The window of a handle; null for 0, for a number never given out and for a window
// that no longer exists.
PLATFORM_API QWindow *WindowFromHandle(HWND handle);
