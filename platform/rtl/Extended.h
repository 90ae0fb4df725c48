#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>

// The platform's 80-bit real type. On x86-64 Linux long double is the same x87
// extended format, so sums and products round exactly as the suite's programs did.
using Extended = long double;

// 10 to the power `exponent`, the nearest Extended value. The library's powl does not
// give it for negative powers (10^-2 comes out one unit off), and a tie such as 0.125
// rounded to hundredths then goes the wrong way.
PLATFORM_API Extended PowerOfTen(int exponent);

// Integer part and fraction, both with the sign of the number: Int(-2.7) is -2,
// Frac(-2.7) is -0.7.
PLATFORM_API Extended Int(Extended value);
PLATFORM_API Extended Frac(Extended value);

// The conversions of the run-time library for Extended values. Text is written with
// the platform's 15 significant digits, as FloatToStr and FormatFloat do for doubles.
PLATFORM_API QString FloatToStrExt(Extended value);
// A finite value beyond a double's range raises EInvalidOp: a pattern has no digits for it.
PLATFORM_API QString FormatFloatExt(const QString &format, Extended value);
// The text read as the nearest Extended value; the same rules and error as StrToFloat.
PLATFORM_API Extended StrToFloatExt(const QString &text);
// The whole part of the value (truncated toward zero) in plain decimal digits, a minus
// sign in front of a negative one. A value that is no finite number raises EInvalidOp.
PLATFORM_API QString IntegerText(Extended value);
