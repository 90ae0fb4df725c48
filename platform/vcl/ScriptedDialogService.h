#pragma once

#include "platform/vcl/DialogService.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The service of tests: answers come from a script in the order they were queued, and
// every call is recorded. A modal window is handed to the next queued handler, which
// may inspect and drive the dialog and returns its modal result.
class PLATFORM_API TScriptedDialogService : public TDialogService
{
public:
    enum class TCallKind { MessageBox, ShowMessage, Modal };

    struct TCall
    {
        TCallKind Kind;
        QString Text;     // the message; for a modal window its object name
        QString Caption;  // the box's caption; for a modal window its title
        int Flags = 0;
    };

    using TModalHandler = std::function<int(QDialog &)>;

    int MessageBox(const QString &text, const QString &caption, int flags) override;
    void ShowMessage(const QString &text) override;
    int ExecModal(QDialog &dialog) override;

    void QueueAnswer(int answer);
    void QueueModal(TModalHandler handler);
    // With no queued answer a box gets this answer; unset: its default button's.
    void SetDefaultAnswer(std::optional<int> answer) { FDefaultAnswer = answer; }
    // With no queued handler a modal window gets this result (2, Cancel, unless set).
    void SetDefaultModalResult(int result) { FDefaultModalResult = result; }

    const std::vector<TCall> &Calls() const { return FCalls; }
    void ClearCalls() { FCalls.clear(); }
    int PendingAnswers() const { return int(FAnswers.size()); }
    int PendingModals() const { return int(FModals.size()); }

private:
    std::deque<int> FAnswers;
    std::deque<TModalHandler> FModals;
    std::optional<int> FDefaultAnswer;
    int FDefaultModalResult = 2;
    std::vector<TCall> FCalls;
};
