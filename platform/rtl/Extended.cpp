// Conversions and formatting of the 80-bit real type.

#include "platform/rtl/Extended.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// Reading and writing numbers must not follow the process locale (Qt sets it from the
// environment): the digits here are always in the C form.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// The value reduced to 15 significant digits and read back as a double. A double
// holds 15 decimal digits exactly, so the double formats to the same digits the
// Extended value has: the platform never shows more.
bool ToDouble15(Extended value, double &result)
{
    if (!std::isfinite(value) || std::fabs(value) > Extended(DBL_MAX)) {
        result = double(value);
        return std::isnan(value) || std::isinf(value);
    }
    char buffer[64];
    const locale_t old = uselocale(CLocale());
    std::snprintf(buffer, sizeof buffer, "%.14Le", value);
    result = std::strtod(buffer, nullptr);
    uselocale(old);
    return true;
}

[[noreturn]] void InvalidOperation()
{
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}

} // namespace

Extended PowerOfTen(int exponent)
{
    // glibc's reading of a decimal text is correctly rounded, for every exponent.
    const QByteArray text = "1e" + QByteArray::number(exponent);
    return strtold_l(text.constData(), nullptr, CLocale());
}

Extended Int(Extended value)
{
    return std::trunc(value);
}

Extended Frac(Extended value)
{
    return value - std::trunc(value);
}

QString FloatToStrExt(Extended value)
{
    double reduced = 0;
    if (ToDouble15(value, reduced))
        return FloatToStr(reduced);
    // Beyond the range of a double the general format is scientific anyway.
    char buffer[64];
    const locale_t old = uselocale(CLocale());
    std::snprintf(buffer, sizeof buffer, "%.14LE", value);
    uselocale(old);
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    QString mantissa = text.left(e);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(QLatin1Char('.')))
        mantissa.chop(1);
    mantissa.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    QString exponent = text.mid(e + 1);
    if (exponent.startsWith(QLatin1Char('+')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + exponent;
}

QString FormatFloatExt(const QString &format, Extended value)
{
    double reduced = 0;
    if (!ToDouble15(value, reduced))
        InvalidOperation();
    return FormatFloat(format, reduced);
}

Extended StrToFloatExt(const QString &text)
{
    double checked = 0;
    if (!TryStrToFloat(text, checked))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    QString normal = Trim(text);
    normal.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
    const QByteArray bytes = normal.toLatin1();
    return strtold_l(bytes.constData(), nullptr, CLocale());
}

QString IntegerText(Extended value)
{
    if (!std::isfinite(value))
        InvalidOperation();
    char buffer[5000];
    const locale_t old = uselocale(CLocale());
    std::snprintf(buffer, sizeof buffer, "%.0Lf", std::trunc(value));
    uselocale(old);
    QString digits = QString::fromLatin1(buffer);
    // A negative fraction truncates to minus zero, which is written without its sign.
    if (digits == QLatin1String("-0"))
        digits = QStringLiteral("0");
    return digits;
}
