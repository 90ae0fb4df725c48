/*
 * Checks message boxes and modal dialogs at three levels: the functions that turn Windows flags
 * into buttons and a default answer, a scripted service that answers without a user, and a Qt
 * service that shows real widgets. The scripted tests queue answers or handlers first, make the
 * calls, then read the recorded calls back. The Qt tests must post a zero timer before the
 * blocking call, because the click or close can then only come from inside the dialog's own event
 * loop. Expected answers are Windows ID codes throughout, even where Qt button values drive the
 * box.
 */
#include "platform/vcl/QtDialogService.h"
#include "platform/vcl/ScriptedDialogService.h"
#include "platform/vcl/Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

using TCallKind = TScriptedDialogService::TCallKind;

TEST(DialogServiceTest, ButtonsAndDefaultAnswerFollowTheFlags)
{
    // The default-button flag picks by position within the button set. MB_YESNOCANCEL with
    // MB_DEFBUTTON2 gives the second of Yes, No, Cancel, so IDNO; without such a flag the first
    // button is the default.
    const struct {
        int flags;
        QVector<int> buttons;
        int defaultAnswer;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDNO},
        {MB_ICONQUESTION | MB_YESNO, {IDYES, IDNO}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_OK | MB_DEFBUTTON2, {IDOK}, IDOK}, // no second button: the first
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MessageBoxButtons(c.flags), c.buttons) << c.flags;
        EXPECT_EQ(MessageBoxDefaultAnswer(c.flags), c.defaultAnswer) << c.flags;
    }
    // The icon bits and the button bits add up without overlapping: 32 + 4 = 36. The scripted test
    // below passes that sum as a plain number.
    EXPECT_EQ(MB_ICONQUESTION | MB_YESNO, 36);
}

TEST(ScriptedDialogServiceTest, AnswersInOrderThenDefaultsAndRecordsEveryCall)
{
    TScriptedDialogService service;
    // Answers come out in the order they went in. The ShowMessage between the two boxes must leave
    // the queue alone, or the second box would not get IDCANCEL.
    service.QueueAnswer(IDNO);
    service.QueueAnswer(IDCANCEL);

    EXPECT_EQ(service.MessageBox("¿Seguro?", "Liquidación por Reintegro", 36), IDNO);
    service.ShowMessage("Proceso terminado"); // takes no scripted answer
    EXPECT_EQ(service.MessageBox("Otra", "C", MB_OKCANCEL), IDCANCEL);
    // The queue is empty by now, so the flags decide: the second button of Yes and No is IDNO.
    EXPECT_EQ(service.MessageBox("Sin guion", "C", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // A fixed default outranks the flags. The same flags that just gave IDNO now give IDYES.
    service.SetDefaultAnswer(IDYES);
    EXPECT_EQ(service.MessageBox("Fija", "C", MB_YESNO | MB_DEFBUTTON2), IDYES);

    const auto &calls = service.Calls();
    // Four boxes and one plain message make five records. The assertion stops the test here if the
    // count is off, since the indexes below would otherwise read past the end.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].Kind, TCallKind::MessageBox);
    EXPECT_EQ(calls[0].Text, "¿Seguro?");
    EXPECT_EQ(calls[0].Caption, "Liquidación por Reintegro");
    EXPECT_EQ(calls[0].Flags, 36);
    EXPECT_EQ(calls[1].Kind, TCallKind::ShowMessage);
    EXPECT_EQ(calls[1].Text, "Proceso terminado");
    EXPECT_EQ(calls[2].Flags, MB_OKCANCEL);
    EXPECT_EQ(service.PendingAnswers(), 0);
}

TEST(ScriptedDialogServiceTest, ModalHandlersDriveTheDialogInOrder)
{
    TScriptedDialogService service;
    QDialog dialog;
    dialog.setObjectName("Captura");
    dialog.setWindowTitle("Empleados");
    auto *edit = new QLineEdit(&dialog);

    // The handler stands in for the event loop: it gets the dialog, acts on its widgets as a user
    // would, and its return value becomes the result of ExecModal and of the dialog itself.
    service.QueueModal([](QDialog &shown) {
        shown.findChild<QLineEdit *>()->setText("1024");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(service.ExecModal(dialog), 1);
    EXPECT_EQ(edit->text(), "1024");
    EXPECT_EQ(dialog.result(), 1);

    // The fallback is 2, the Windows code for Cancel, and not QDialog::Rejected, which is 0.
    EXPECT_EQ(service.ExecModal(dialog), 2) << "no handler left: Cancel";
    service.SetDefaultModalResult(1);
    EXPECT_EQ(service.ExecModal(dialog), 1);

    ASSERT_EQ(service.Calls().size(), 3u);
    EXPECT_EQ(service.Calls()[0].Kind, TCallKind::Modal);
    EXPECT_EQ(service.Calls()[0].Text, "Captura");
    EXPECT_EQ(service.Calls()[0].Caption, "Empleados");
}

// The interactive service shows a real box; a zero timer inspects and answers it from
// inside its own event loop.
TEST(QtDialogServiceTest, BoxHasTheFlagsButtonsIconAndGivesTheClickedAnswer)
{
    const struct {
        int flags;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton clicked;
        int answer;
    } cases[] = {
        {MB_ICONQUESTION | MB_YESNO, QMessageBox::Question, QMessageBox::Yes, QMessageBox::No, IDNO},
        {MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, QMessageBox::Question, QMessageBox::No,
         QMessageBox::Yes, IDYES},
        {MB_ICONERROR | MB_OK, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_ICONWARNING | MB_OKCANCEL, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Cancel,
         IDCANCEL},
        {MB_ICONINFORMATION | MB_ABORTRETRYIGNORE, QMessageBox::Information, QMessageBox::Abort,
         QMessageBox::Retry, IDRETRY},
        {MB_RETRYCANCEL, QMessageBox::NoIcon, QMessageBox::Retry, QMessageBox::Cancel, IDCANCEL},
    };
    TQtDialogService service;
    for (const auto &c : cases) {
        QString seenText, seenCaption;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QAbstractButton *seenDefault = nullptr;
        QAbstractButton *expectedDefault = nullptr;
        // Queued before MessageBox because that call blocks until the box is answered. The
        // captured locals belong to this pass of the loop and outlive the call.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenText = box->text();
            seenCaption = box->windowTitle();
            seenIcon = box->icon();
            seenDefault = box->defaultButton();
            // Looked up while the box is open. After the call the two button pointers are only
            // compared as addresses, not followed.
            expectedDefault = box->button(c.defaultButton);
            box->button(c.clicked)->click();
        });
        EXPECT_EQ(service.MessageBox("Texto", "Título", c.flags), c.answer) << c.flags;
        EXPECT_EQ(seenText, "Texto");
        EXPECT_EQ(seenCaption, "Título");
        EXPECT_EQ(seenIcon, c.icon) << c.flags;
        // Without this check, two null pointers would pass the comparison below as equal.
        EXPECT_NE(expectedDefault, nullptr);
        EXPECT_EQ(seenDefault, expectedDefault) << c.flags;
    }
}

TEST(QtDialogServiceTest, ClosedBoxAnswersCancelWhereThereIsOne)
{
    const struct {
        int flags;
        int answer;
    } cases[] = {
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_OKCANCEL, IDCANCEL},
        {MB_OK, IDOK},
    };
    TQtDialogService service;
    for (const auto &c : cases) {
        // Closing the window presses no button, so the service has to derive an answer: Cancel if
        // the box has it, otherwise the lone OK.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        EXPECT_EQ(service.MessageBox("x", "y", c.flags), c.answer) << c.flags;
    }
}

TEST(QtDialogServiceTest, ExecModalReturnsTheDialogsResult)
{
    TQtDialogService service;
    QDialog dialog;
    // 7 is neither Accepted (1) nor Rejected (0), so the test shows that the result passes through
    // unchanged instead of being reduced to yes or no.
    QTimer::singleShot(0, &dialog, [&] { dialog.done(7); });
    EXPECT_EQ(service.ExecModal(dialog), 7);
}

} // namespace
