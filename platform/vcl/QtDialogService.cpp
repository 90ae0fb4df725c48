/*
 * Answers dialog calls with real Qt boxes, translating between the platform's flags and answer
 * numbers and Qt's icons and buttons. MessageBox adds a button for each answer the flags allow,
 * waits in exec, and then looks for the answer whose button was clicked. ShowMessage goes the same
 * way with MB_OK, while ExecModal passes on the dialog's own result.
 */
#include "platform/vcl/QtDialogService.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Windows.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Used both to add the buttons and to find the clicked one, so two answers must not share a
// button; an unlisted answer gives NoButton.
QMessageBox::StandardButton StandardButton(int answer)
{
    switch (answer) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon Icon(int flags)
{
    // The mask drops the bits for buttons and defaults, which would otherwise keep the cases from
    // matching.
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Closing the box without a button counts as Cancel where there is one, as the
// platform's boxes do; a box without Cancel gives its only or default answer.
int EscapeAnswer(int flags)
{
    const QVector<int> buttons = MessageBoxButtons(flags);
    if (buttons.contains(IDCANCEL))
        return IDCANCEL;
    // With a single button its answer is the only one possible; with Yes and No alone, the default
    // button's answer is taken.
    return buttons.size() == 1 ? buttons.first() : MessageBoxDefaultAnswer(flags);
}

} // namespace

int TQtDialogService::MessageBox(const QString &text, const QString &caption, int flags)
{
    QMessageBox box(Icon(flags), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    const QVector<int> answers = MessageBoxButtons(flags);
    for (int answer : answers)
        box.addButton(StandardButton(answer));
    box.setDefaultButton(StandardButton(MessageBoxDefaultAnswer(flags)));
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (int answer : answers) {
        // No clicked button, or one that belongs to none of the answers, leaves the result to
        // EscapeAnswer.
        if (clicked && clicked == box.button(StandardButton(answer)))
            return answer;
    }
    return EscapeAnswer(flags);
}

void TQtDialogService::ShowMessage(const QString &text)
{
    // Qt's application name serves as the title while there is no Application object.
    const QString title = Application ? Application->Title() : QApplication::applicationName();
    MessageBox(text, title, MB_OK);
}

int TQtDialogService::ExecModal(QDialog &dialog)
{
    return dialog.exec();
}
