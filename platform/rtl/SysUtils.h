#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <exception>

// The run-time library's exception hierarchy. Callers tell the classes apart, so each
// failure kind the system distinguishes has its own class; all carry a message.
class PLATFORM_API Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &message);

    const char *what() const noexcept override;

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Text that does not convert to a number or a date, a date that cannot be encoded.
class PLATFORM_API EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A variant that cannot be converted to the type asked for. Kept apart from
// EConvertError on purpose: callers catch one and let the other pass.
class PLATFORM_API EVariantError : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EInvalidCast : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EInOutError : public Exception
{
public:
    using Exception::Exception;
};

// Raised explicitly by code that divides: a float division by zero does not trap here.
class PLATFORM_API EDivByZero : public Exception
{
public:
    using Exception::Exception;
};

// Floating-point faults, which the library raises itself where the platform's arithmetic
// would trap: a division by zero and an operation without a numeric result.
class PLATFORM_API EZeroDivide : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EInvalidOp : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EListError : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------------
// Conversions and text rules of the run-time library. Numbers read and written here
// use the decimal and thousands separators of the process-wide FormatSettings.

#include <initializer_list>
#include <type_traits>
#include <variant>

PLATFORM_API QString IntToStr(qint64 value);
PLATFORM_API QString IntToHex(qint64 value, int digits);

// Leading blanks, a sign and a "$" or "0x" hexadecimal prefix are accepted; anything
// else, or a value out of range, raises EConvertError ("'abc' is not a valid integer value").
PLATFORM_API int StrToInt(const QString &text);
PLATFORM_API int StrToIntDef(const QString &text, int defaultValue);
PLATFORM_API bool TryStrToInt(const QString &text, int &value);
PLATFORM_API qint64 StrToInt64(const QString &text);
PLATFORM_API qint64 StrToInt64Def(const QString &text, qint64 defaultValue);
PLATFORM_API bool TryStrToInt64(const QString &text, qint64 &value);

// Blanks around the number are allowed, the decimal separator is FormatSettings', an
// exponent may follow; failure: "'x' is not a valid floating point value".
PLATFORM_API double StrToFloat(const QString &text);
PLATFORM_API double StrToFloatDef(const QString &text, double defaultValue);
PLATFORM_API bool TryStrToFloat(const QString &text, double &value);

// General format: at most 15 significant digits, scientific notation ("1.5E20",
// "1E-6") when the fixed form would need more digits or the value is below 0.00001.
PLATFORM_API QString FloatToStr(double value);

// Number patterns: 0 (digit), # (digit if significant), . (decimal point),
// , (thousands separators on), E+ E- e+ e- (scientific), '..' and ".." literals,
// sections "positive;negative;zero". Halves round away from zero.
PLATFORM_API QString FormatFloat(const QString &format, double value);

// One argument of Format: an integer, a floating-point number or a text.
class PLATFORM_API TVarRec
{
public:
    template<typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    TVarRec(T value) : FValue(qint64(value)) {}
    TVarRec(double value) : FValue(value) {}
    TVarRec(const QString &value) : FValue(value) {}
    TVarRec(const char *value) : FValue(QString::fromUtf8(value)) {}

    const std::variant<qint64, double, QString> &Value() const { return FValue; }

private:
    std::variant<qint64, double, QString> FValue;
};

// "%" [index ":"] ["-"] [width] ["." precision] type, type one of d u x s f;
// "%%" is a percent sign. A specifier without a matching argument raises
// EConvertError ("Format '%d' invalid or incompatible with argument").
PLATFORM_API QString Format(const QString &format, std::initializer_list<TVarRec> args);

// Trimming removes characters of code 32 or below (blanks and control characters).
PLATFORM_API QString Trim(const QString &text);
PLATFORM_API QString TrimLeft(const QString &text);
PLATFORM_API QString TrimRight(const QString &text);
// Only the letters a to z (A to Z) change; accented letters and ñ stay as they are.
PLATFORM_API QString UpperCase(const QString &text);
PLATFORM_API QString LowerCase(const QString &text);
PLATFORM_API bool SameText(const QString &a, const QString &b);
PLATFORM_API int CompareText(const QString &a, const QString &b);

PLATFORM_API QString QuotedStr(const QString &text);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = int;
PLATFORM_API QString StringReplace(const QString &text, const QString &oldPattern,
                                   const QString &newPattern, TReplaceFlags flags);

// File names: both "\" and "/" separate folders, so Windows paths of the suite split
// the same way as local ones.
PLATFORM_API QString ExtractFilePath(const QString &fileName);
PLATFORM_API QString ExtractFileName(const QString &fileName);
PLATFORM_API QString ExtractFileExt(const QString &fileName);
PLATFORM_API QString ChangeFileExt(const QString &fileName, const QString &extension);

// Suspends the calling thread for at least that many milliseconds without using the
// processor; 0 only yields the rest of its time slice.
PLATFORM_API void Sleep(unsigned milliseconds);
