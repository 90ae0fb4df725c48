#include "platform/vcl/GroupBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QStyle>

namespace {

// The etched frame: a shadow line and a light one beside it.
constexpr int FrameWidth = 2;
// The caption starts this far from the left edge.
constexpr int CaptionIndent = 8;

QRect CaptionRectOf(const QGroupBox &box)
{
    if (box.title().isEmpty())
        return {};
    const QFontMetrics metrics = box.fontMetrics();
    return QRect(QPoint(CaptionIndent, 0), metrics.size(Qt::TextShowMnemonic, box.title()));
}

// Qt's styles put the title above the frame, where the controls the forms place
// right below the caption line would cross the frame's top edge.
class TGroupBoxWidget : public QGroupBox
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int frameTop = fontMetrics().height() / 2;
        const QRect frame = rect().adjusted(0, frameTop, -1, -1);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, 0, 0));
        const QRect caption = CaptionRectOf(*this);
        if (caption.isEmpty())
            return;
        painter.fillRect(caption, palette().color(backgroundRole()));
        style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), title(), foregroundRole());
    }
};

} // namespace

TGroupBox::TGroupBox(TComponent *owner)
    : TWinControl(owner, new TGroupBoxWidget)
{
}

QGroupBox *TGroupBox::GroupBox() const
{
    return static_cast<QGroupBox *>(Widget());
}

QRect TGroupBox::ClientArea() const
{
    const int captionHeight = GroupBox()->fontMetrics().height();
    return GroupBox()->rect().adjusted(FrameWidth, captionHeight + FrameWidth, -FrameWidth, -FrameWidth);
}

QRect TGroupBox::CaptionRect() const
{
    return CaptionRectOf(*GroupBox());
}

void TGroupBox::CaptionChanged()
{
    GroupBox()->setTitle(Caption());
}

bool TGroupBox::WidgetEvent(QObject *watched, QEvent *event)
{
    if (watched == GroupBox() && event->type() == QEvent::FontChange)
        AlignControls();
    return TWinControl::WidgetEvent(watched, event);
}
