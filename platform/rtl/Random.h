#pragma once

#include "platform/rtl/PlatformExport.h"

// The run-time library's random generator: one per process, seeded from the clock by
// Randomize.
PLATFORM_API void Randomize();
// A whole number from 0 to range - 1; 0 when range is 0 or less.
PLATFORM_API int Random(int range);
