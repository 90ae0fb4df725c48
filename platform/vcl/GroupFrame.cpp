/*
 * Paints a group's etched frame and caption by hand, with colours from the palette; paintEvent
 * takes the text's place from CaptionRect, so callers of that method get the rectangle really
 * used.
 */
#include "platform/vcl/GroupFrame.h"

#include <QPainter>
#include <QStyle>

namespace {

// The caption starts this far from the left edge.
constexpr int CaptionIndent = 8;

} // namespace

QRect TGroupFrame::CaptionRect() const
{
    if (title().isEmpty())
        return {};
    return QRect(QPoint(CaptionIndent, 0), fontMetrics().size(Qt::TextShowMnemonic, title()));
}

void TGroupFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int frameTop = fontMetrics().height() / 2;
    const QRect frame = rect().adjusted(0, frameTop, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    // An outline covers one pixel more than its rectangle's width, so in a widget 100 wide the
    // dark one spans x 0 to 98 and the light one 1 to 99.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    const QRect caption = CaptionRect();
    if (caption.isEmpty())
        return;
    // Wipes the piece of frame behind the text, so it has to come after both outlines and before
    // the text.
    painter.fillRect(caption, palette().color(backgroundRole()));
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), title(), foregroundRole());
}
