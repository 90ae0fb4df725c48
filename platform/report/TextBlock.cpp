/*
 * Breaks paragraphs into lines once, in the constructor, and answers from those lines afterwards.
 * Each paragraph has its own QTextLayout, and FLines numbers the lines of all of them in one
 * sequence, through which the other methods find a line. Positions are kept in layout dots and
 * turned into millimetres or device dots on the way out.
 */
#include "platform/report/TextBlock.h"

#include "platform/report/ReportUnits.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>

namespace {

// Fonts are resolved against this device, so a point size gives the same glyph
// metrics whatever the preview's screen or the printer is.
QPaintDevice *LayoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 1200 / 25.4 * 1000 rounds to 47244 dots per metre.
        const int dotsPerMetre = qRound(ReportUnits::LayoutDpi / ReportUnits::MmPerInch * 1000.0);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

} // namespace

TfrxTextBlock::TfrxTextBlock(const std::vector<TfrxTextParagraph> &paragraphs, const QFont &font,
                             double widthMm, Qt::Alignment horizontalAlignment, bool wordWrap)
    : FParagraphs(paragraphs)
    , FFont(font)
    , FWidthMm(widthMm)
    , FHorizontalAlignment(horizontalAlignment)
    , FWordWrap(wordWrap)
{
    QTextOption option(horizontalAlignment);
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    const qreal width = qMax(0.0, ReportUnits::MmToLayout(widthMm));

    qreal y = 0;
    for (const TfrxTextParagraph &paragraph : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(paragraph.Text, font, LayoutDevice());
        layout->setTextOption(option);
        layout->setFormats(paragraph.Formats);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            // `y` runs on across paragraphs while the layouts stay at the origin, so a line's own
            // y is its distance from the top of the block.
            line.setPosition(QPointF(0, y));
            y += line.height();
            // FLayouts.size() is the index this layout gets when it is pushed after the loop.
            FLines.push_back({int(FLayouts.size()), line.lineNumber()});
        }
        layout->endLayout();
        FLayouts.push_back(std::move(layout));
    }
}

TfrxTextBlock::~TfrxTextBlock() = default;

double TfrxTextBlock::LineTop(int line) const
{
    const Line &l = FLines.at(line);
    return ReportUnits::LayoutToMm(FLayouts[l.Layout]->lineAt(l.Index).y());
}

double TfrxTextBlock::LineBottom(int line) const
{
    const Line &l = FLines.at(line);
    const QTextLine textLine = FLayouts[l.Layout]->lineAt(l.Index);
    return ReportUnits::LayoutToMm(textLine.y() + textLine.height());
}

double TfrxTextBlock::Height() const
{
    // Without lines there is no last one to ask; LineBottom(-1) would be out of range.
    return FLines.empty() ? 0.0 : LineBottom(LineCount() - 1);
}

QString TfrxTextBlock::Text(int first, int last) const
{
    QString text;
    // A `last` beyond the end is cut off, but `first` must not be negative.
    for (int i = first; i <= last && i < LineCount(); ++i) {
        const Line &l = FLines[i];
        const QTextLine line = FLayouts[l.Layout]->lineAt(l.Index);
        if (i > first)
            text += QLatin1Char('\n');
        text += FLayouts[l.Layout]->text().mid(line.textStart(), line.textLength());
    }
    return text;
}

void TfrxTextBlock::Draw(QPainter &painter, const QPointF &originMm, int first, int last,
                         double dotsPerMm) const
{
    painter.save();
    // Moved before scaling, so the origin counts in device dots and not in layout dots.
    painter.translate(originMm * dotsPerMm);
    // On a 600 dpi device this is 0.5: two layout dots to one device dot.
    const double scale = dotsPerMm / ReportUnits::LayoutDotsPerMm;
    painter.scale(scale, scale);
    for (int i = first; i <= last && i < LineCount(); ++i) {
        const Line &l = FLines[i];
        FLayouts[l.Layout]->lineAt(l.Index).draw(&painter, QPointF(0, 0));
    }
    painter.restore();
}
