#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

class QGroupBox;

// A framed group of controls under a caption, drawn the platform's way. Aligned
// controls share what lies below that line and inside the frame, caption or not, so
// a change of font lays them out again.
class PLATFORM_API TGroupBox : public TWinControl
{
public:
    explicit TGroupBox(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    QRect ClientArea() const override;
    // Where the caption's text is drawn; empty without a caption.
    QRect CaptionRect() const;

protected:
    QGroupBox *GroupBox() const;
    void CaptionChanged() override;
    bool WidgetEvent(QObject *watched, QEvent *event) override;
};
