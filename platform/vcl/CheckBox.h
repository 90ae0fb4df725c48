#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

class QCheckBox;

// A check box. Its click handler runs whenever the checked state changes: by the
// user's click, and when code sets Checked to the other state (an error of the handler
// then reaches that code). Setting the state it already has runs nothing.
class PLATFORM_API TCheckBox : public TWinControl
{
public:
    explicit TCheckBox(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    bool Checked() const;
    void SetChecked(bool checked);

protected:
    QCheckBox *CheckBox() const;
    void CaptionChanged() override;
};
