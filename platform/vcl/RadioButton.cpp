#include "platform/vcl/RadioButton.h"

#include <QRadioButton>
#include <QSignalBlocker>

TRadioButton::TRadioButton(TComponent *owner)
    : TWinControl(owner, new QRadioButton)
{
    SetTabStop(true);
    QObject::connect(RadioButton(), &QRadioButton::clicked, RadioButton(), [this](bool checked) {
        if (checked)
            RunUserClick();
    });
}

QRadioButton *TRadioButton::RadioButton() const
{
    return static_cast<QRadioButton *>(Widget());
}

bool TRadioButton::Checked() const
{
    return RadioButton()->isChecked();
}

// Qt keeps one button of an exclusive group checked; the platform lets code uncheck
// the checked one, so exclusivity is lifted for that moment.
void TRadioButton::SetChecked(bool checked)
{
    if (checked == Checked())
        return;
    {
        const QSignalBlocker blocker(RadioButton());
        if (!checked)
            RadioButton()->setAutoExclusive(false);
        RadioButton()->setChecked(checked);
        RadioButton()->setAutoExclusive(true);
    }
    if (checked)
        Click();
}

void TRadioButton::CaptionChanged()
{
    RadioButton()->setText(Caption());
}
