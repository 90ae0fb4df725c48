/*
 * Exercises the scripted answering of message boxes: answers are queued, boxes are raised in
 * order, and then the returned buttons, the failure text, the answers left over and the transcript
 * are compared. The dialogs object writes to a transcript passed in by reference, which is
 * therefore declared first and outlives it.
 */
#include "HostDialogs.h"
#include "Transcript.h"

#include "platform/vcl/Windows.h"

#include <gtest/gtest.h>

namespace {

struct Box
{
    const char *text;
    int flags;
    int answer;
};

struct Case
{
    const char *name;
    // Each answer holds a button, the beginning of the text it is meant for (empty fits any box)
    // and a number that the "held open" case sets.
    std::vector<THostDialogs::TAnswer> queued;
    std::vector<Box> boxes;
    const char *failure; // "" when the boxes are answered as the script meant
    int left;
};

TEST(HostDialogsTest, ABoxTakesTheFirstQueuedAnswerMeantForItThatIsOneOfItsButtons)
{
    // In "by the beginning of the text" the yes/no box passes over the first answer, reserved for
    // "Tiempo Total", and takes IDYES; the second box then gets IDOK. In the mismatch case OK is
    // no button of a yes/no box, so IDNO comes back and the answer stays queued.
    const Case cases[] = {
        {"in order", {{IDYES, "", 0}, {IDOK, "", 0}},
         {{"¿Seguro?", MB_YESNO, IDYES}, {"Listo.", MB_OK, IDOK}}, "", 0},
        {"an OK box answers itself and leaves the queue", {{IDNO, "", 0}},
         {{"Aviso.", MB_OK, IDOK}, {"¿Seguro?", MB_YESNO, IDNO}}, "", 0},
        {"by the beginning of the text", {{IDOK, "Tiempo Total", 0}, {IDYES, "", 0}},
         {{"Desea Iniciar", MB_YESNO, IDYES}, {"Tiempo Total Liquidación :0D", MB_OK, IDOK}}, "", 0},
        {"a mismatch stops and changes least", {{IDOK, "", 0}},
         {{"¿Seguro?", MB_YESNO, IDNO}}, "has no button \"ok\"", 1},
        {"no answer stops", {},
         {{"¿Guardar?", MB_YESNOCANCEL, IDCANCEL}}, "came with no answer", 0},
        {"held open", {{IDYES, "", 30}}, {{"¿Seguro?", MB_YESNO, IDYES}}, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTranscript transcript;
        THostDialogs dialogs(transcript, QStringLiteral("Anfitrión"));
        for (const auto &answer : c.queued)
            dialogs.Queue(answer);
        for (const Box &box : c.boxes)
            EXPECT_EQ(dialogs.MessageBox(QString::fromUtf8(box.text), QStringLiteral("Caja"), box.flags), box.answer);
        EXPECT_TRUE(dialogs.Failure().contains(QString::fromUtf8(c.failure))) << dialogs.Failure().toStdString();
        // Every string contains the empty one, so the line above proves nothing for cases without
        // a failure; this one does.
        EXPECT_EQ(dialogs.Failure().isEmpty(), *c.failure == '\0');
        EXPECT_EQ(dialogs.PendingAnswers(), c.left);
        EXPECT_EQ(int(transcript.Timeline().size()), int(c.boxes.size())) << "every box is recorded";
    }
}

TEST(HostDialogsTest, TheApplicationsErrorBoxIsRecordedAsAnError)
{
    TTranscript transcript;
    THostDialogs dialogs(transcript, QStringLiteral("Anfitrión"));
    // The caption equals the name given to the constructor, which marks the box as an error. The
    // next box has the same flags but another caption and is not marked.
    dialogs.MessageBox(QStringLiteral("Falló"), QStringLiteral("Anfitrión"), MB_ICONERROR | MB_OK);
    dialogs.MessageBox(QStringLiteral("Terminado con errores"), QStringLiteral("Liquidación"), MB_ICONERROR | MB_OK);
    const QJsonArray timeline = transcript.Timeline();
    ASSERT_EQ(timeline.size(), 2);
    EXPECT_TRUE(timeline[0].toObject().value("error").toBool());
    EXPECT_FALSE(timeline[1].toObject().contains("error"));
    EXPECT_TRUE(timeline[1].toObject().value("unscripted").toBool());
}

} // namespace
