#pragma once

#include "platform/vcl/DialogService.h"

// The interactive service: real Qt message boxes and dialogs.
class PLATFORM_API TQtDialogService : public TDialogService
{
public:
    int MessageBox(const QString &text, const QString &caption, int flags) override;
    void ShowMessage(const QString &text) override;
    int ExecModal(QDialog &dialog) override;
};
