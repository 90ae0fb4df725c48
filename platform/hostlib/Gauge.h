#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Control.h"

class QPainter;

// The progress gauge of the platform's sample controls: a horizontal bar of ForeColor
// over BackColor, filled as far as Progress stands between MinValue and MaxValue, with
// the percentage done written in the middle. Progress always stays within the range;
// a range changed under it takes it along.
class PLATFORM_API TGauge : public TControl
{
public:
    explicit TGauge(TComponent *owner);

    int MinValue() const { return FMinValue; }
    // A minimum above the maximum raises the maximum to it.
    void SetMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    // A maximum below the minimum lowers the minimum to it.
    void SetMaxValue(int value);
    int Progress() const { return FProgress; }
    void SetProgress(int value);
    void AddProgress(int value);

    // The whole percentage done, 0 when the range is empty.
    int PercentDone() const;

    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor color);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor color);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool show);
    // A single-line border around the bar (the default), or none.
    bool Bordered() const { return FBordered; }
    void SetBordered(bool bordered);

    // Paints the gauge into a rectangle of its size (its widget does this on screen).
    void Paint(QPainter &painter) const;

private:
    void Changed();

    int FMinValue = 0;
    int FMaxValue = 100;
    int FProgress = 0;
    TColor FForeColor = clBlack;
    TColor FBackColor = clWhite;
    bool FShowText = true;
    bool FBordered = true;
};
