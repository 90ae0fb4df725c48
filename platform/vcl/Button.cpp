#include "platform/vcl/Button.h"

#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"

#include <QPushButton>

TButton::TButton(TComponent *owner)
    : TWinControl(owner, new QPushButton)
{
    SetTabStop(true);
    // Enter is the form's business (the focused button, else the default one).
    Button()->setAutoDefault(false);
    QObject::connect(Button(), &QPushButton::clicked, Button(), [this] { RunUserClick(); });
}

QPushButton *TButton::Button() const
{
    return static_cast<QPushButton *>(Widget());
}

void TButton::SetDefault(bool value)
{
    FDefault = value;
    Button()->setDefault(value);
}

// The form's modal result is set before the handler runs, as the platform does, so a
// handler may still take it back; the form closes only once the handler has ended,
// even when it raised.
void TButton::Click()
{
    TForm *form = GetParentForm(this);
    if (!form) {
        TWinControl::Click();
        return;
    }
    form->RunDeferringClose([&] {
        if (FModalResult != mrNone)
            form->SetModalResult(FModalResult);
        TWinControl::Click();
    });
}

void TButton::CaptionChanged()
{
    Button()->setText(Caption());
}
