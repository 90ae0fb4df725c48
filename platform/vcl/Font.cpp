#include "platform/vcl/Font.h"

TFont::TFont() = default;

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
        font.setFamilies({FName});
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
