#include "platform/vcl/GroupBox.h"

#include <QGroupBox>

TGroupBox::TGroupBox(TComponent *owner)
    : TWinControl(owner, new QGroupBox)
{
}

QGroupBox *TGroupBox::GroupBox() const
{
    return static_cast<QGroupBox *>(Widget());
}

void TGroupBox::CaptionChanged()
{
    GroupBox()->setTitle(Caption());
}
