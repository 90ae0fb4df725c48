/*
 * Draws a bevelled panel with a QFrame and lays the caption over it as a child label. No layout
 * manages that label, so CaptionChanged and Resized each stretch it over the whole frame.
 */
#include "platform/vcl/Panel.h"

#include <QFrame>
#include <QLabel>

TPanel::TPanel(TComponent *owner)
    : TWinControl(owner, new QFrame)
    , FCaptionLabel(new QLabel(Frame()))
{
    FCaptionLabel->setAlignment(Qt::AlignCenter);
    // The label covers the whole panel when shown; without this it would take the mouse events
    // meant for the panel.
    FCaptionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps the caption beneath the controls placed on the panel.
    FCaptionLabel->lower();
    FCaptionLabel->hide();
    SetBevelOuter(bvRaised);
}

QFrame *TPanel::Frame() const
{
    return static_cast<QFrame *>(Widget());
}

void TPanel::SetBevelOuter(TPanelBevel bevel)
{
    FBevelOuter = bevel;
    switch (bevel) {
    case bvNone:
        Frame()->setFrameStyle(QFrame::NoFrame);
        break;
    case bvLowered:
        Frame()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case bvRaised:
        Frame()->setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    }
}

void TPanel::CaptionChanged()
{
    FCaptionLabel->setText(Caption());
    FCaptionLabel->setVisible(!Caption().isEmpty());
    FCaptionLabel->setGeometry(Frame()->rect());
}

void TPanel::Resized()
{
    FCaptionLabel->setGeometry(Frame()->rect());
    TWinControl::Resized();
}
