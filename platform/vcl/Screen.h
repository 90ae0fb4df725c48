#pragma once

#include "platform/rtl/PlatformExport.h"

// Mouse cursors keep the platform's numbers.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHandPoint = -21;

// The screen: the cursor of the whole application. Any cursor but crDefault is shown
// over every window until crDefault comes back.
class PLATFORM_API TScreen
{
public:
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);

private:
    TCursor FCursor = crDefault;
};

extern PLATFORM_API TScreen *Screen;
