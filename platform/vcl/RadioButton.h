#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

class QRadioButton;

// A radio button; the buttons of one parent exclude each other. Checking it, by the
// user or by code, unchecks its siblings and runs its click handler; code may also
// uncheck it, which runs nothing.
class PLATFORM_API TRadioButton : public TWinControl
{
public:
    explicit TRadioButton(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    bool Checked() const;
    void SetChecked(bool checked);

protected:
    QRadioButton *RadioButton() const;
    void CaptionChanged() override;
};
