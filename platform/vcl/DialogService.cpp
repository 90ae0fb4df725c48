/*
 * Works out from the MB_* flags which buttons a message box has and which answer is its default.
 */
#include "platform/vcl/DialogService.h"

#include "platform/vcl/Windows.h"

TDialogService::~TDialogService() = default;

QVector<int> MessageBoxButtons(int flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int MessageBoxDefaultAnswer(int flags)
{
    const QVector<int> buttons = MessageBoxButtons(flags);
    // The default button sits in bits 8 and up: MB_DEFBUTTON2 is 0x100 and gives index 1, which is
    // IDNO for MB_YESNO. An index past the last button falls back to the first.
    const int index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.first();
}
