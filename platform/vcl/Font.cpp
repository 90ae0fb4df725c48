#include "platform/vcl/Font.h"

#include <array>
#include <utility>

namespace {

// The Windows faces the forms ask for and the fonts of the same widths that Linux
// has (fonts-liberation). Without the twin, the system's fallback is a wider face
// and captions run into the controls beside them.
constexpr std::array<std::pair<const char *, const char *>, 9> MetricTwins{{
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Verdana", "Liberation Sans"},
    {"MS Serif", "Liberation Serif"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
}};

} // namespace

TFont::TFont() = default;

// Windows compares font names without regard to case.
QString TFont::DrawnFamily(const QString &name)
{
    for (const auto &[windowsFace, twin] : MetricTwins) {
        if (name.compare(QLatin1String(windowsFace), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(twin);
    }
    return name;
}

void TFont::SetName(const QString &name)
{
    if (name == FName)
        return;
    FName = name;
    Changed();
}

void TFont::SetSize(int size)
{
    if (size == FSize)
        return;
    FSize = size;
    if (size != 0)
        FHeight = 0;
    Changed();
}

void TFont::SetHeight(int height)
{
    if (height == FHeight)
        return;
    FHeight = height;
    if (height != 0)
        FSize = 0;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (style == FStyle)
        return;
    FStyle = style;
    Changed();
}

QFont TFont::ToQFont(const QFont &base) const
{
    QFont font = base;
    if (!FName.isEmpty())
        font.setFamilies({DrawnFamily(FName)});
    if (FSize > 0)
        font.setPointSize(FSize);
    else if (FHeight != 0)
        font.setPixelSize(qAbs(FHeight));
    font.setBold(FStyle & fsBold);
    font.setItalic(FStyle & fsItalic);
    font.setUnderline(FStyle & fsUnderline);
    font.setStrikeOut(FStyle & fsStrikeOut);
    return font;
}

void TFont::Changed()
{
    if (FOnChange)
        FOnChange();
}
