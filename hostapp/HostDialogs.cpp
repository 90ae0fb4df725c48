/*
 * Answers message boxes and modal windows on behalf of a script and records the boxes in the
 * transcript. Answers are queued beforehand; MessageBox takes the first fitting one through
 * TakeAnswer or falls back to an answer of its own. A modal window goes to the handler that must
 * be planted before ExecModal is called, because the handler runs inside the window's own event
 * loop. A failure does not interrupt the code that opened the box: Fail keeps the reason, and that
 * code goes on with an ordinary answer.
 */
#include "HostDialogs.h"

#include "Transcript.h"

#include "platform/vcl/Windows.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Read in both directions, by AnswerOfName and NameOfAnswer. The first match wins, so a word and
// its value should each stand here once.
const struct
{
    int Answer;
    const char *Name;
} AnswerNames[] = {{IDOK, "ok"},       {IDCANCEL, "cancel"}, {IDABORT, "abort"}, {IDRETRY, "retry"},
                   {IDIGNORE, "ignore"}, {IDYES, "yes"},       {IDNO, "no"}};

} // namespace

THostDialogs::THostDialogs(TTranscript &transcript, QString applicationTitle)
    : FTranscript(transcript)
    , FApplicationTitle(std::move(applicationTitle))
{
}

int THostDialogs::AnswerOfName(const QString &name)
{
    for (const auto &entry : AnswerNames) {
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Answer;
    }
    // Zero marks an unknown word; the script runner refuses an answer that comes back as zero.
    return 0;
}

QString THostDialogs::NameOfAnswer(int answer)
{
    for (const auto &entry : AnswerNames) {
        if (entry.Answer == answer)
            return QString::fromLatin1(entry.Name);
    }
    // A value outside the table is written as its number, so it is still visible in the
    // transcript.
    return QString::number(answer);
}

QString THostDialogs::PendingAnswersText() const
{
    QStringList names;
    for (const TAnswer &answer : FAnswers)
        names << (answer.When.isEmpty() ? NameOfAnswer(answer.Answer)
                                        : NameOfAnswer(answer.Answer) + " when \"" + answer.When + "\"");
    return names.join(QStringLiteral(", "));
}

void THostDialogs::Fail(const QString &reason)
{
    // The first reason is kept, and nothing in this class clears it, so a session that has failed
    // once stays failed.
    if (FFailure.isEmpty())
        FFailure = reason;
}

// The first queued answer meant for this box: one without a text, or one whose text
// begins the box's. It is taken only when it is one of the box's buttons.
std::optional<THostDialogs::TAnswer> THostDialogs::TakeAnswer(const QString &text, const QVector<int> &buttons,
                                                              bool &mismatch)
{
    mismatch = false;
    for (auto it = FAnswers.begin(); it != FAnswers.end(); ++it) {
        if (!it->When.isEmpty() && !text.startsWith(it->When))
            continue;
        // A fitting answer that names no button of this box ends the search and stays in the
        // queue, even when a later one would do. The caller gets it with `mismatch` set and can
        // name it in the failure.
        if (!buttons.contains(it->Answer)) {
            mismatch = true;
            return *it;
        }
        const TAnswer answer = *it;
        FAnswers.erase(it);
        return answer;
    }
    return std::nullopt;
}

int THostDialogs::SafestAnswer(int flags)
{
    // Cancel is looked for before No: a Yes/No/Cancel box gives Cancel, a Yes/No box gives No, and
    // a box with neither gives its default button.
    const QVector<int> buttons = MessageBoxButtons(flags);
    for (int answer : {IDCANCEL, IDNO})
        if (buttons.contains(answer))
            return answer;
    return MessageBoxDefaultAnswer(flags);
}

void THostDialogs::Hold(int ms)
{
    if (ms <= 0)
        return;
    // A nested event loop instead of a sleep, so timers and window messages are still handled
    // while the box counts as open.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int THostDialogs::MessageBox(const QString &text, const QString &caption, int flags)
{
    const QVector<int> buttons = MessageBoxButtons(flags);
    QJsonObject event{{QStringLiteral("text"), text},
                      {QStringLiteral("caption"), caption},
                      {QStringLiteral("flags"), flags}};
    // The application's standard handling shows an error this way.
    if (flags == (MB_ICONERROR | MB_OK) && caption == FApplicationTitle)
        event.insert(QStringLiteral("error"), true);

    int answer = 0;
    bool mismatch = false;
    const std::optional<TAnswer> queued = TakeAnswer(text, buttons, mismatch);
    if (queued && !mismatch) {
        Hold(queued->AfterMs);
        answer = queued->Answer;
    } else if (buttons == QVector<int>{IDOK}) {
        // A box with nothing to decide is answered as it comes.
        answer = IDOK;
        // No failure is noted here, even if a queued answer did not fit. With "yes" at the head of
        // the queue, a box with just OK is answered OK and "yes" waits for a later box.
        event.insert(QStringLiteral("unscripted"), true);
    } else if (queued) {
        answer = SafestAnswer(flags);
        Fail(QStringLiteral("the message box \"%1\" has no button \"%2\"").arg(text, NameOfAnswer(queued->Answer)));
    } else {
        answer = SafestAnswer(flags);
        Fail(QStringLiteral("the message box \"%1\" came with no answer for it").arg(text));
    }
    // Recorded after Hold, so whatever is recorded during the wait stands before this box in the
    // transcript.
    event.insert(QStringLiteral("answer"), NameOfAnswer(answer));
    FTranscript.Add(QStringLiteral("messageBox"), event);
    return answer;
}

void THostDialogs::ShowMessage(const QString &text)
{
    MessageBox(text, FApplicationTitle, MB_OK);
}

int THostDialogs::ExecModal(QDialog &dialog)
{
    // Without a handler the window is not opened at all, since nothing would end its loop.
    if (!FModalHandler) {
        Fail(QStringLiteral("the window \"%1\" opened with nothing in the script to answer it")
                 .arg(dialog.windowTitle()));
        return QDialog::Rejected;
    }
    // The window is shown for real; the handler drives it once its loop runs.
    bool handled = false;
    QTimer::singleShot(0, &dialog, [this, &dialog, &handled] {
        handled = FModalHandler(dialog);
        if (!handled)
            Fail(QStringLiteral("the window \"%1\" is not the one the step expected").arg(dialog.windowTitle()));
        else if (dialog.isVisible())
            Fail(QStringLiteral("the window \"%1\" stayed open after the step").arg(dialog.windowTitle()));
        // A window that is still open is rejected here, because exec returns only once the window
        // has closed.
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}
