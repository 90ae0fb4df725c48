#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QVector>

class QDialog;

// Every message box and every modal window of the process goes through one service of
// the application object, so the interactive host shows real dialogs while tests
// answer them from a script.
class PLATFORM_API TDialogService
{
public:
    virtual ~TDialogService();

    // flags: MB_* of platform/vcl/Windows.h; the answer is one of the ID* values.
    virtual int MessageBox(const QString &text, const QString &caption, int flags) = 0;
    // A plain box with an OK button, captioned with the application's title.
    virtual void ShowMessage(const QString &text) = 0;
    // Runs the dialog modally and returns its modal result.
    virtual int ExecModal(QDialog &dialog) = 0;
};

// The buttons of a box of these flags, in the order they are shown, as ID* answers.
PLATFORM_API QVector<int> MessageBoxButtons(int flags);
// The answer of the box's default button (MB_DEFBUTTONn, the first button otherwise).
PLATFORM_API int MessageBoxDefaultAnswer(int flags);
