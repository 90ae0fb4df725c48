#pragma once

#include "platform/vcl/DialogService.h"

#include <QJsonObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class TTranscript;

// The dialog service of a scripted session: every message box takes its answer from
// the script's queue and goes into the transcript; modal windows are handed to the
// one handler the running step has planted (a lookup, a report) and shown for real
// while it drives them. What the script did not foresee stops it: the box is answered
// with the answer that changes least (Cancel, No, else its default button) and the
// reason waits in Failure() for the script runner.
class THostDialogs : public TDialogService
{
public:
    struct TAnswer
    {
        int Answer = 0;
        QString When;   // the box's text must begin with this, when set
        int AfterMs = 0; // the box stays open this long before it is answered
    };
    // Drives an open modal window and returns true when it handled it.
    using TModalHandler = std::function<bool(QDialog &)>;

    THostDialogs(TTranscript &transcript, QString applicationTitle);

    int MessageBox(const QString &text, const QString &caption, int flags) override;
    void ShowMessage(const QString &text) override;
    int ExecModal(QDialog &dialog) override;

    void Queue(const TAnswer &answer) { FAnswers.push_back(answer); }
    int PendingAnswers() const { return int(FAnswers.size()); }
    QString PendingAnswersText() const;
    void SetModalHandler(TModalHandler handler) { FModalHandler = std::move(handler); }

    const QString &Failure() const { return FFailure; }
    void Fail(const QString &reason);

    // "yes", "no", "ok", "cancel", "abort", "retry", "ignore"; 0 for another word.
    static int AnswerOfName(const QString &name);
    static QString NameOfAnswer(int answer);

private:
    std::optional<TAnswer> TakeAnswer(const QString &text, const QVector<int> &buttons, bool &mismatch);
    static int SafestAnswer(int flags);
    void Hold(int ms);

    TTranscript &FTranscript;
    QString FApplicationTitle;
    std::deque<TAnswer> FAnswers;
    TModalHandler FModalHandler;
    QString FFailure;
};
