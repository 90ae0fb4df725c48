#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

class QPushButton;

// A push button. Its modal result, when not mrNone, becomes the modal result of its
// form on a click, so a click ends the form's modal showing once OnClick has run. The
// default button answers Enter (unless another button has the focus), the cancel
// button Escape.
class PLATFORM_API TButton : public TWinControl
{
public:
    explicit TButton(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }

    void Click() override;

protected:
    QPushButton *Button() const;
    void CaptionChanged() override;
    QPalette::ColorRole ColorRole() const override { return QPalette::Button; }
    QPalette::ColorRole TextRole() const override { return QPalette::ButtonText; }

private:
    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
};
