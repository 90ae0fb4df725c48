#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

class QFrame;
class QLabel;

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// A panel that holds controls, with a bevel and an optional centred caption.
class PLATFORM_API TPanel : public TWinControl
{
public:
    explicit TPanel(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);

protected:
    QFrame *Frame() const;
    void CaptionChanged() override;
    void Resized() override;

private:
    TPanelBevel FBevelOuter = bvRaised;
    QLabel *FCaptionLabel;
};
