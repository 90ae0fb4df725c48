/*
 * Checks colour conversion in three directions: between platform colour values and QColor, from
 * system colours to the application palette, and between colours and their text form. Plain
 * colours are compared with fixed numbers, while most system colours are compared with the palette
 * in force when the test runs. Text is converted both ways, and malformed text must throw.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace {

TEST(GraphicsTest, ColourValuesKeepThePlatformsEncoding)
{
    // Red sits in the low byte and blue in the high one, the reverse of the usual web order.
    // RGB(12, 34, 56) is therefore 0x38220C.
    const struct {
        TColor color;
        QColor shown;
    } cases[] = {
        {0xFF0000, QColor(0, 0, 255)},   // blue in the high byte
        {clBlue, QColor(0, 0, 255)},
        {clRed, QColor(255, 0, 0)},
        {clLime, QColor(0, 255, 0)},
        {clNavy, QColor(0, 0, 128)},
        {0xE9E9E9, QColor(233, 233, 233)},
        {TColor(RGB(0, 255, 0)), QColor(0, 255, 0)},
        {TColor(RGB(255, 255, 0)), QColor(255, 255, 0)},
        {TColor(RGB(12, 34, 56)), QColor(12, 34, 56)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ColorToQColor(c.color), c.shown) << std::hex << c.color;
        // The way back yields a plain colour number, so the expected side is first reduced to one
        // with ColorToRGB.
        EXPECT_EQ(QColorToColor(c.shown), TColor(ColorToRGB(c.color))) << std::hex << c.color;
    }
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(GetBValue(0xFF0000), 255);
    EXPECT_EQ(GetRValue(0xFF0000), 0);
}

TEST(GraphicsTest, SystemColoursResolveAgainstTheApplicationPalette)
{
    const QPalette palette = QApplication::palette();
    const struct {
        TColor color;
        QColor expected;
    } cases[] = {
        {clWindow, palette.color(QPalette::Base)},
        {clBtnFace, palette.color(QPalette::Button)},
        {clInfoBk, palette.color(QPalette::ToolTipBase)},
        {clHighlight, palette.color(QPalette::Highlight)},
        {clWindowText, palette.color(QPalette::Text)},
        {clInactiveBorder, QColor(212, 208, 200)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToQColor(c.color), c.expected) << std::hex << c.color;
    // clNone stands for no colour and becomes fully transparent, so the check is on alpha alone.
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
}

TEST(GraphicsTest, ColoursByNameAndNumberAndBack)
{
    // Names match whatever their case. A dollar sign introduces hexadecimal, and bare digits are
    // decimal: 255 is 0x0000FF, which is red.
    const struct {
        const char *text;
        TColor color;
    } cases[] = {
        {"clBlue", clBlue}, {"clwindow", clWindow}, {"clInfoBk", clInfoBk},
        {"$00FF0000", 0xFF0000}, {"255", clRed}, {"clBtnFace", clBtnFace},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(0xE9E9E9), "$00E9E9E9");
    EXPECT_EQ(StringToColor(ColorToString(0x123456)), 0x123456);
    // An unknown name, empty text, bad hexadecimal digits and the web notation must all throw
    // rather than fall back to some colour.
    for (const char *bad : {"clAzul", "", "$XYZ", "#FF0000"})
        EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
}

} // namespace
