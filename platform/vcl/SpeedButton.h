#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Control.h"

#include <QPixmap>

class QToolButton;

// A tool button that takes no focus, flat or raised, with a caption and a glyph.
class PLATFORM_API TSpeedButton : public TControl
{
public:
    explicit TSpeedButton(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);
    void SetGlyph(const QPixmap &glyph);

protected:
    QToolButton *ToolButton() const;
    void CaptionChanged() override;
    QPalette::ColorRole ColorRole() const override { return QPalette::Button; }
    QPalette::ColorRole TextRole() const override { return QPalette::ButtonText; }

private:
    bool FFlat = false;
};
