#pragma once

#include <QGroupBox>

// The widget of the platform's framed groups (group box, radio group): the caption at
// the top left, the frame's top edge through the middle of its line. Qt's styles put
// the title above the frame, where the controls the forms place right below the
// caption line would cross the frame's top edge.
class TGroupFrame : public QGroupBox
{
public:
    // The etched frame: a shadow line and a light one beside it.
    static constexpr int FrameWidth = 2;

    // Where the caption's text is drawn; empty without a caption.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
