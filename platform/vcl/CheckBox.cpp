/*
 * Wraps a QCheckBox, which alone holds the checked state; user clicks go through RunUserClick,
 * changes by code through Click.
 */
#include "platform/vcl/CheckBox.h"

#include <QCheckBox>
#include <QSignalBlocker>

TCheckBox::TCheckBox(TComponent *owner)
    : TWinControl(owner, new QCheckBox)
{
    SetTabStop(true);
    QObject::connect(CheckBox(), &QCheckBox::clicked, CheckBox(), [this] { RunUserClick(); });
}

QCheckBox *TCheckBox::CheckBox() const
{
    return static_cast<QCheckBox *>(Widget());
}

bool TCheckBox::Checked() const
{
    return CheckBox()->isChecked();
}

void TCheckBox::SetChecked(bool checked)
{
    if (checked == Checked())
        return;
    {
        const QSignalBlocker blocker(CheckBox());
        CheckBox()->setChecked(checked);
    }
    // Qt does not emit clicked for setChecked, so the handler is started here, once Checked
    // already returns the new state.
    Click();
}

void TCheckBox::CaptionChanged()
{
    CheckBox()->setText(Caption());
}
