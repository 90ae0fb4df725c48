/*
 * Wraps a QToolButton as a control: its clicks run the inherited user click, and the caption,
 * glyph and flat state are written straight through to the widget.
 */
#include "platform/vcl/SpeedButton.h"

#include <QToolButton>

TSpeedButton::TSpeedButton(TComponent *owner)
    : TControl(owner, new QToolButton)
{
    ToolButton()->setFocusPolicy(Qt::NoFocus);
    ToolButton()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(ToolButton(), &QToolButton::clicked, ToolButton(), [this] { RunUserClick(); });
}

QToolButton *TSpeedButton::ToolButton() const
{
    return static_cast<QToolButton *>(Widget());
}

void TSpeedButton::SetFlat(bool flat)
{
    FFlat = flat;
    ToolButton()->setAutoRaise(flat);
}

void TSpeedButton::SetGlyph(const QPixmap &glyph)
{
    ToolButton()->setIcon(QIcon(glyph));
    ToolButton()->setIconSize(glyph.size());
}

void TSpeedButton::CaptionChanged()
{
    ToolButton()->setText(Caption());
    // An empty caption leaves the icon alone; the next caption that is not empty brings the text
    // back beside it.
    ToolButton()->setToolButtonStyle(Caption().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}
