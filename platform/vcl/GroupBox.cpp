/*
 * Shows a captioned frame around child controls and keeps the caption line and the frame's edges
 * out of the area they may fill. The controls are aligned again when the font changes, since that
 * area depends on the font's height.
 */
#include "platform/vcl/GroupBox.h"

#include "platform/vcl/GroupFrame.h"

#include <QEvent>
#include <QFontMetrics>

TGroupBox::TGroupBox(TComponent *owner)
    : TWinControl(owner, new TGroupFrame)
{
}

QGroupBox *TGroupBox::GroupBox() const
{
    return static_cast<QGroupBox *>(Widget());
}

QRect TGroupBox::ClientArea() const
{
    // With a font 16 pixels high and a frame of 2, the children's area starts at x 2 and y 18.
    const int captionHeight = GroupBox()->fontMetrics().height();
    constexpr int frame = TGroupFrame::FrameWidth;
    return GroupBox()->rect().adjusted(frame, captionHeight + frame, -frame, -frame);
}

QRect TGroupBox::CaptionRect() const
{
    return static_cast<const TGroupFrame *>(GroupBox())->CaptionRect();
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
