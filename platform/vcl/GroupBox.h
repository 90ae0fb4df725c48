#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

class QGroupBox;

// A framed group of controls under a caption.
class PLATFORM_API TGroupBox : public TWinControl
{
public:
    explicit TGroupBox(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

protected:
    QGroupBox *GroupBox() const;
    void CaptionChanged() override;
};
