#pragma once

#include "platform/report/ReportUnits.h"
#include "platform/report/View.h"

// A straight line from the object's top-left to its bottom-right corner: a width of
// zero draws a vertical line, a height of zero a horizontal one.
class PLATFORM_API TfrxLineView : public TfrxView
{
public:
    explicit TfrxLineView(const QString &name);

    double LineWidth() const { return FLineWidth; }
    void SetLineWidth(double widthMm) { FLineWidth = widthMm; }
    int Color() const { return FColor; }
    void SetColor(int color) { FColor = color; }

private:
    double FLineWidth = 0.26;
    int FColor = ReportUnits::Black;
};
