#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Graphics.h"

#include <QFont>
#include <QString>
#include <functional>

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// The font of a control: family, size in points, colour and style. The control that
// carries it is told of every change, so a change shows at once. Name stays what was
// set; the family drawn for one of the Windows faces is its metric twin on Linux, so
// texts take the room the forms were laid out for.
class PLATFORM_API TFont
{
public:
    TFont();

    const QString &Name() const { return FName; }
    void SetName(const QString &name);
    // Points; 0 keeps the size of the application's font.
    int Size() const { return FSize; }
    void SetSize(int size);
    // The platform's other measure: a negative height is the characters' height in
    // pixels (-11 for the classic dialog font); 0 when the size is given in points.
    int Height() const { return FHeight; }
    void SetHeight(int height);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);

    // The Qt font: the given base with what was set here.
    QFont ToQFont(const QFont &base) const;
    // The family drawn for a font name: the metric twin of a Windows face, any other
    // name as it stands.
    static QString DrawnFamily(const QString &name);

    void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }

private:
    void Changed();

    QString FName;
    int FSize = 0;
    int FHeight = 0;
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
    std::function<void()> FOnChange;
};
