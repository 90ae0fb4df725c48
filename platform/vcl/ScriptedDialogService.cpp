/*
 * Answers dialog calls without a user: each call is recorded first and then served from a queue or
 * a default. Message boxes and modal windows have separate queues, so the order matters only
 * within each kind.
 */
#include "platform/vcl/ScriptedDialogService.h"

#include "platform/vcl/Forms.h"

#include <QDialog>

int TScriptedDialogService::MessageBox(const QString &text, const QString &caption, int flags)
{
    FCalls.push_back({TCallKind::MessageBox, text, caption, flags});
    if (FAnswers.empty())
        return FDefaultAnswer.value_or(MessageBoxDefaultAnswer(flags));
    const int answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

// A plain box has only OK: it takes no answer from the script.
void TScriptedDialogService::ShowMessage(const QString &text)
{
    const QString title = Application ? Application->Title() : QString();
    FCalls.push_back({TCallKind::ShowMessage, text, title, 0});
}

int TScriptedDialogService::ExecModal(QDialog &dialog)
{
    FCalls.push_back({TCallKind::Modal, dialog.objectName(), dialog.windowTitle(), 0});
    if (FModals.empty())
        return FDefaultModalResult;
    // Taken off the queue before it runs, so a handler that opens another modal window gets the
    // next handler and not itself.
    const TModalHandler handler = std::move(FModals.front());
    FModals.pop_front();
    const int result = handler(dialog);
    // Makes the dialog's own result agree with the returned one, even if the handler never closed
    // the dialog.
    dialog.setResult(result);
    return result;
}

void TScriptedDialogService::QueueAnswer(int answer)
{
    FAnswers.push_back(answer);
}

void TScriptedDialogService::QueueModal(TModalHandler handler)
{
    FModals.push_back(std::move(handler));
}
