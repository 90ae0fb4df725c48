/*
 * Converts colors between TColor, QColor and text. A TColor holds red in its lowest byte, then
 * green, then blue; a highest byte of 0xFF marks a system color, whose lowest byte is an index
 * into SystemColors. System colors are looked up at each conversion, so they follow the palette in
 * force at that moment. Text is matched against the table of names first and read as a number
 * after that.
 */
#include "platform/vcl/Graphics.h"

#include "platform/rtl/SysUtils.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace {

// One row of the system scheme. Where Role is set, Fixed is not read, so the 0 in those rows does
// not mean black.
struct TSystemColor
{
    int Index;
    std::optional<QPalette::ColorRole> Role; // resolved against the palette
    QRgb Fixed;                              // when the palette has no such role
};

// The desktop scheme of the platform, mapped onto Qt's palette where it has the role.
const TSystemColor SystemColors[] = {
    {0, {}, qRgb(200, 200, 200)},                  // scroll bar
    {1, {}, qRgb(58, 110, 165)},                   // desktop
    {2, QPalette::Highlight, 0},                   // active caption
    {3, {}, qRgb(191, 205, 219)},                  // inactive caption
    {4, QPalette::Window, 0},                      // menu
    {5, QPalette::Base, 0},                        // window
    {6, {}, qRgb(0, 0, 0)},                        // window frame
    {7, QPalette::WindowText, 0},                  // menu text
    {8, QPalette::Text, 0},                        // window text
    {9, QPalette::HighlightedText, 0},             // caption text
    {10, QPalette::Window, 0},                     // active border
    {11, {}, qRgb(212, 208, 200)},                 // inactive border
    {12, QPalette::Dark, 0},                       // application work space
    {13, QPalette::Highlight, 0},                  // highlight
    {14, QPalette::HighlightedText, 0},            // highlighted text
    {15, QPalette::Button, 0},                     // button face
    {16, QPalette::Dark, 0},                       // button shadow
    {17, {}, qRgb(109, 109, 109)},                 // grey text
    {18, QPalette::ButtonText, 0},                 // button text
    {19, {}, qRgb(0, 0, 0)},                       // inactive caption text
    {20, QPalette::Light, 0},                      // button highlight
    {21, QPalette::Shadow, 0},                     // 3-D dark shadow
    {22, QPalette::Midlight, 0},                   // 3-D light
    {23, QPalette::ToolTipText, 0},                // info text
    {24, QPalette::ToolTipBase, 0},                // info background
};

struct TColorName
{
    TColor Color;
    const char *Name;
};

// Serves both directions. Where two rows share a value, ColorToString() gives the name that comes
// first.
const TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

bool IsSystemColor(TColor color)
{
    // The cast makes this a test of bits, whatever the sign: 0xFF00000F is a system color with
    // index 15, the button face.
    return (quint32(color) & 0xFF000000u) == 0xFF000000u;
}

QRgb SystemRgb(int index)
{
    for (const TSystemColor &system : SystemColors) {
        if (system.Index != index)
            continue;
        if (system.Role)
            return QGuiApplication::palette().color(*system.Role).rgb();
        return system.Fixed;
    }
    // An index that is not in the table gives black and no error.
    return qRgb(0, 0, 0);
}

} // namespace

quint32 ColorToRGB(TColor color)
{
    if (!IsSystemColor(color))
        return quint32(color) & 0xFFFFFFu;
    // A QRgb has red above blue, the reverse of a TColor, so the bytes must be swapped. Index 1 is
    // qRgb(58, 110, 165), or 3A 6E A5 in hexadecimal, and comes out as 0xA56E3A.
    return QColorToColor(QColor(SystemRgb(int(quint32(color) & 0xFFu))));
}

QColor ColorToQColor(TColor color)
{
    // Both special values are caught before the conversion, which would turn them into ordinary
    // colors. clNone becomes transparent, and clDefault an invalid QColor that a caller can tell
    // by isValid().
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    const quint32 rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor QColorToColor(const QColor &color)
{
    // Alpha is dropped and the highest byte stays 0, so the result is never a system color.
    // Transparent and invalid colors both come out as 0, which means clNone and clDefault do not
    // survive a round trip.
    return TColor(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

TColor StringToColor(const QString &text)
{
    const QString name = text.trimmed();
    for (const TColorName &known : ColorNames) {
        if (name.compare(QLatin1String(known.Name), Qt::CaseInsensitive) == 0)
            return known.Color;
    }
    bool ok = false;
    // A leading $ means hexadecimal, as ColorToString() writes it; anything else must be a decimal
    // number. Empty text fails here and raises the error below.
    const qint64 value = name.startsWith(QLatin1Char('$')) ? name.mid(1).toLongLong(&ok, 16)
                                                           : name.toLongLong(&ok, 10);
    // The range covers signed and unsigned 32-bit values, since a system color can be written
    // either way: -16777201 and $FF00000F both give 0xFF00000F.
    if (!ok || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        throw EConvertError(QStringLiteral("'%1' is not a valid color value").arg(text));
    return TColor(quint32(value));
}

QString ColorToString(TColor color)
{
    for (const TColorName &known : ColorNames) {
        if (known.Color == color)
            return QString::fromLatin1(known.Name);
    }
    // Always eight digits, padded with zeros, in a form StringToColor() reads back: 0xA56E3A gives
    // $00A56E3A.
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}
