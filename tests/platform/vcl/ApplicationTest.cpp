/*
 * Checks the process-wide Application object: its creation and end, the forms it owns, the way it
 * shows errors and the routing of message boxes. All but the last test run on the WidgetTest
 * fixture, whose Dialogs recorder answers boxes from a queue and keeps the calls for comparison,
 * so answers are queued before the code that asks. The last test creates its own application with
 * a service that also notes the thread, and lets a worker ask for boxes while the main thread
 * processes messages.
 */
#include "tests/support/WidgetTestSupport.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"
#include "platform/vcl/Windows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using TCallKind = TScriptedDialogService::TCallKind;

using ApplicationTest = WidgetTest;

TEST_F(ApplicationTest, CreateGivesTheOneApplicationAndDestroyClearsIt)
{
    TApplication *first = Application;
    // A second Create returns the existing object instead of replacing it, so pointers already
    // held stay valid until Destroy.
    EXPECT_EQ(TApplication::Create(), first);
    TApplication::Destroy();
    EXPECT_EQ(Application, nullptr);
}

TEST_F(ApplicationTest, HandleExceptionShowsTheMessageInAnErrorBox)
{
    const struct {
        std::function<void()> raise;
        QString shown;
    } cases[] = {
        {[] { throw EConvertError("'12x' is not a valid integer value"); },
         "'12x' is not a valid integer value"},
        {[] { throw Exception("Error al ejecutar el proceso: sin conexión"); },
         "Error al ejecutar el proceso: sin conexión"},
        {[] { throw std::runtime_error("plain failure"); }, "plain failure"},
    };
    for (const auto &c : cases) {
        // The errors are really thrown and caught by their common base, as a handler would meet
        // them; the last case shows that a plain standard exception is displayed too.
        try {
            c.raise();
        } catch (const std::exception &error) {
            Application->HandleException(error);
        }
    }
    // Asserted, not just expected, because the loop below indexes the calls by case number.
    ASSERT_EQ(Dialogs->Calls().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &call = Dialogs->Calls()[i];
        EXPECT_EQ(call.Kind, TCallKind::MessageBox);
        EXPECT_EQ(call.Text, cases[i].shown);
        EXPECT_EQ(call.Caption, "Liquidación por Reintegro");
        EXPECT_EQ(call.Flags, MB_ICONERROR | MB_OK);
    }
}

TEST_F(ApplicationTest, RunHandlerHandsTheErrorToTheApplication)
{
    bool after = false;
    RunHandler([] { throw EDatabaseError("Tabla no encontrada"); });
    // The first error ended in a box and did not leave RunHandler, so this second handler still
    // runs.
    RunHandler([&] { after = true; });

    EXPECT_TRUE(after);
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Text, "Tabla no encontrada");
}

TEST_F(ApplicationTest, RunHandlerWithoutApplicationLetsTheErrorGoOn)
{
    // With no application there is nobody to show the error, so RunHandler must let it pass rather
    // than lose it.
    TApplication::Destroy();
    EXPECT_THROW(RunHandler([] { throw EConvertError("x"); }), EConvertError);
}

TEST_F(ApplicationTest, MessageBoxAndShowMessageGoThroughTheService)
{
    Dialogs->QueueAnswer(IDYES);
    EXPECT_EQ(Application->MessageBox("¿Desea Actualizarlo?", "Liquidación por Reintegro", 36), IDYES);
    ShowMessage("Hecho");

    ASSERT_EQ(Dialogs->Calls().size(), 2u);
    EXPECT_EQ(Dialogs->Calls()[0].Flags, 36);
    EXPECT_EQ(Dialogs->Calls()[1].Kind, TCallKind::ShowMessage);
    EXPECT_EQ(Dialogs->Calls()[1].Text, "Hecho");
    // ShowMessage was given no caption, yet the record carries the same one as the error boxes.
    EXPECT_EQ(Dialogs->Calls()[1].Caption, "Liquidación por Reintegro");
}

TEST_F(ApplicationTest, ProcessMessagesRunsPendingEvents)
{
    int posted = 0;
    int timed = 0;
    QObject receiver;
    // Neither lambda runs at its own call; both wait for the event loop, and one ProcessMessages
    // must deliver both. They are bound to receiver, so destroying it first would drop them.
    QMetaObject::invokeMethod(&receiver, [&] { ++posted; }, Qt::QueuedConnection);
    QTimer::singleShot(0, &receiver, [&] { ++timed; });

    Application->ProcessMessages();

    EXPECT_EQ(posted, 1);
    EXPECT_EQ(timed, 1);
}

TEST_F(ApplicationTest, HandleAndExeNameDescribeTheHost)
{
    Application->SetHandle(HWND(0x1234));
    EXPECT_EQ(Application->Handle(), HWND(0x1234));
    EXPECT_EQ(Application->ExeName(), QCoreApplication::applicationFilePath());
    // Tied to the name of the test program; renaming that target breaks this line.
    EXPECT_TRUE(Application->ExeName().endsWith("/test_vcl"));
}

class TProcessForm : public TComponent
{
public:
    explicit TProcessForm(TComponent *owner) : TComponent(owner) { SetName("FrmReinpay"); }
    void AfterConstruction() override
    {
        // Notes what the form reference held while start-up code ran, which can't be told
        // afterwards.
        SeenByStartUp = Instance;
        if (FailStartUp)
            throw EConvertError("start-up failed");
    }
    // These statics outlive a test, so both tests set FailStartUp themselves before creating the
    // form.
    static inline TProcessForm *Instance = nullptr;
    static inline TProcessForm *SeenByStartUp = nullptr;
    static inline bool FailStartUp = false;
};

TEST_F(ApplicationTest, CreateFormSetsTheReferenceBeforeTheStartUp)
{
    TProcessForm::FailStartUp = false;
    // The reference is assigned before AfterConstruction runs, so start-up code that reaches the
    // form through its global pointer finds it.
    Application->CreateForm(TProcessForm::Instance);

    EXPECT_EQ(TProcessForm::SeenByStartUp, TProcessForm::Instance);
    EXPECT_EQ(Application->FindComponent("frmREINPAY"), TProcessForm::Instance);
    delete TProcessForm::Instance;
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST_F(ApplicationTest, CreateFormWhoseStartUpFailsLeavesNoForm)
{
    TProcessForm::FailStartUp = true;
    // The form existed and the reference was set when start-up threw; CreateForm has to undo both,
    // hence the null reference and the empty list below.
    EXPECT_THROW(Application->CreateForm(TProcessForm::Instance), EConvertError);
    EXPECT_EQ(TProcessForm::Instance, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    TProcessForm::FailStartUp = false;
}

// Owned forms may still show boxes while they go: the global lives until they are gone.
class TClosingForm : public TComponent
{
public:
    using TComponent::TComponent;
    ~TClosingForm() override
    {
        // Kept in statics because the object is gone by the time the test can look.
        SawApplication = Application != nullptr;
        if (SawApplication)
            Answer = Application->MessageBox("closing", "", MB_OK);
    }
    static inline bool SawApplication = false;
    static inline int Answer = 0;
};

TEST_F(ApplicationTest, DestroyFreesOwnedFormsWhileTheApplicationStillExists)
{
    // No pointer is kept: the application owns the form and frees it inside Destroy.
    new TClosingForm(Application);
    TApplication::Destroy();
    EXPECT_TRUE(TClosingForm::SawApplication);
    EXPECT_EQ(TClosingForm::Answer, IDOK);
    EXPECT_EQ(Application, nullptr);
}

} // namespace

namespace {

// Remembers the thread each box was shown on.
class TThreadRecordingService : public TScriptedDialogService
{
public:
    // Notes the current thread first, then lets the base class record the call and pick the
    // answer.
    int MessageBox(const QString &text, const QString &caption, int flags) override
    {
        Threads.push_back(QThread::currentThread());
        return TScriptedDialogService::MessageBox(text, caption, flags);
    }
    void ShowMessage(const QString &text) override
    {
        Threads.push_back(QThread::currentThread());
        TScriptedDialogService::ShowMessage(text);
    }
    std::vector<QThread *> Threads;
};

TEST(ApplicationThreadTest, BoxesAskedForByAWorkerAreShownOnTheUserInterfaceThread)
{
    TApplication::Create();
    auto service = std::make_unique<TThreadRecordingService>();
    // The service moves into the application, which then owns it. This raw pointer stays usable
    // until Destroy, so the checks come before that call.
    TThreadRecordingService *dialogs = service.get();
    dialogs->QueueAnswer(IDNO);
    Application->SetDialogService(std::move(service));

    std::atomic<bool> done = false;
    int answer = 0;
    std::thread worker([&] {
        // Written by the worker without a lock; the test reads it only after join.
        answer = Application->MessageBox("¿Continuar?", "Liquidación por Reintegro", 36);
        RunHandler([] { throw EConvertError("desde el hilo"); });
        ShowMessage("fin");
        done = true;
    });
    // The worker's MessageBox can return only after this thread has shown the box, so joining
    // before this loop would block both for good.
    while (!done)
        Application->ProcessMessages();
    worker.join();

    EXPECT_EQ(answer, IDNO);
    ASSERT_EQ(dialogs->Threads.size(), 3u);
    for (QThread *thread : dialogs->Threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(dialogs->Calls()[1].Text, "desde el hilo");
    EXPECT_EQ(dialogs->Calls()[2].Kind, TCallKind::ShowMessage);
    TApplication::Destroy();
}

} // namespace
