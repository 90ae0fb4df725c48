#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Forms.h"

#include <QMessageBox>

// Without an application object (a tool that never created one) the box still shows.
void ShowMessage(const QString &text)
{
    if (Application) {
        Application->ShowMessage(text);
        return;
    }
    QMessageBox::information(nullptr, QString(), text);
}
