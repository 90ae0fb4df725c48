/*
 * Keeps a progress value within a range and draws it as a bar with an optional percentage and
 * border. Every setter ends in Changed, which schedules a repaint; the gauge's widget then calls
 * back into Paint, which reads the current values.
 */
#include "platform/hostlib/Gauge.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// The widget of a gauge: it paints whatever the gauge says.
class TGaugeWidget : public QWidget
{
public:
    void SetGauge(const TGauge *gauge) { FGauge = gauge; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The widget is created before the gauge hands itself over, so until then there is nothing
        // to draw.
        if (!FGauge)
            return;
        QPainter painter(this);
        FGauge->Paint(painter);
    }

private:
    const TGauge *FGauge = nullptr;
};

} // namespace

TGauge::TGauge(TComponent *owner)
    : TControl(owner, new TGaugeWidget)
{
    static_cast<TGaugeWidget *>(Widget())->SetGauge(this);
}

void TGauge::SetMinValue(int value)
{
    FMinValue = value;
    // The maximum is raised before the clamp, which requires ordered bounds. With 0 to 100 and
    // progress 40, a minimum of 150 gives 150 for all three values.
    FMaxValue = std::max(FMaxValue, value);
    FProgress = std::clamp(FProgress, FMinValue, FMaxValue);
    Changed();
}

void TGauge::SetMaxValue(int value)
{
    FMaxValue = value;
    FMinValue = std::min(FMinValue, value);
    FProgress = std::clamp(FProgress, FMinValue, FMaxValue);
    Changed();
}

void TGauge::SetProgress(int value)
{
    FProgress = std::clamp(value, FMinValue, FMaxValue);
    Changed();
}

void TGauge::AddProgress(int value)
{
    // The sum is made in 64 bits, so a large step stops at a bound instead of overflowing.
    SetProgress(int(std::clamp<qint64>(qint64(FProgress) + value, FMinValue, FMaxValue)));
}

int TGauge::PercentDone() const
{
    const qint64 range = qint64(FMaxValue) - FMinValue;
    if (range == 0)
        return 0;
    // The fraction is cut off: 2 of 3 gives 66, and 100 appears only at the maximum. The 64-bit
    // arithmetic also covers ranges wider than an int.
    return int((qint64(FProgress) - FMinValue) * 100 / range);
}

void TGauge::SetForeColor(TColor color)
{
    FForeColor = color;
    Changed();
}

void TGauge::SetBackColor(TColor color)
{
    FBackColor = color;
    Changed();
}

void TGauge::SetShowText(bool show)
{
    FShowText = show;
    Changed();
}

void TGauge::SetBordered(bool bordered)
{
    FBordered = bordered;
    Changed();
}

void TGauge::Paint(QPainter &painter) const
{
    QRect area(0, 0, Width(), Height());
    if (FBordered) {
        painter.setPen(Qt::black);
        // A drawn outline reaches one pixel beyond the rectangle's size, hence the reduction. The
        // bar then moves inside the border.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    painter.fillRect(area, ColorToQColor(FBackColor));
    const qint64 range = qint64(FMaxValue) - FMinValue;
    if (range > 0) {
        // The bar is scaled to the inner width: a bordered gauge 202 wide at 25 of 0 to 100 fills
        // 50 of 200 pixels. An empty range shows only the background.
        const int filled = int((qint64(FProgress) - FMinValue) * area.width() / range);
        painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), ColorToQColor(FForeColor));
    }
    if (FShowText) {
        painter.setFont(Font().ToQFont(Widget()->font()));
        painter.setPen(ColorToQColor(Font().Color()));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("%1%").arg(PercentDone()));
    }
}

void TGauge::Changed()
{
    // Only requests a repaint, so several changes in a row can be drawn together.
    Widget()->update();
}
