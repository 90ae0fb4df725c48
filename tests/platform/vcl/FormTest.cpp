/*
 * Exercises a form through simulated keys, focus changes, modal showings and window events. The
 * fixture builds the same small form for each test, and the tests attach handlers, show the form
 * where real focus matters, and then compare focus, text, modal result and reported errors. Modal
 * tests queue a handler that acts while ShowModal is running; one uses Qt's real event loop
 * instead. Two error paths are kept apart: exceptions from key, exit and create handlers end up in
 * the list Shown() returns, while an exception from the close query reaches the code that called
 * Close.
 */
#include "tests/support/WidgetTestSupport.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/WindowHandles.h"
#include "platform/vcl/Windows.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

namespace {

// The form owns the control, while the parent decides where it sits, so FindComponent on the form
// also finds controls placed on a panel. The fixed size of 120 by 24 suits edits and buttons; a
// larger control needs its own SetBounds afterwards.
template <class T>
T *Place(TForm *form, TWinControl *parent, const QString &name, int left, int top)
{
    auto *control = new T(form);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, 120, 24);
    return control;
}

// Creation order gives the tab order the tests rely on: First, then Second and Third inside the
// panel, then Accept.
class FormTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        Form = new TForm(Application);
        Form->SetName("FrmPrueba");
        Form->SetClientWidth(400);
        Form->SetClientHeight(200);
        First = Place<TEdit>(Form, Form, "EdtPrimero", 10, 10);
        Panel = Place<TPanel>(Form, Form, "PnlDatos", 10, 40);
        // Replaces the 120 by 24 from Place, which could not hold the two edits. The lower one
        // ends at 35 + 24 = 59, within the height of 100.
        Panel->SetBounds(10, 40, 300, 100);
        Second = Place<TEdit>(Form, Panel, "EdtSegundo", 5, 5);
        Third = Place<TEdit>(Form, Panel, "EdtTercero", 5, 35);
        Accept = Place<TButton>(Form, Form, "BtnAceptar", 10, 150);
        Accept->SetCaption("Aceptar");
    }

    TForm *Form = nullptr;
    TEdit *First = nullptr;
    TPanel *Panel = nullptr;
    TEdit *Second = nullptr;
    TEdit *Third = nullptr;
    TButton *Accept = nullptr;
};

// The system's own keyboard rule, as forms hand it their keys: Enter moves on, a to z
// become capitals.
void EnterMovesOn(TComponent *sender, QChar &key)
{
    // With key preview on, the sender is the form and not the control that has the focus, so the
    // cast succeeds there.
    auto *form = dynamic_cast<TForm *>(sender);
    if (!form)
        throw EInvalidCast("Invalid class typecast");
    if (key == QChar(13)) {
        // Setting the key to zero consumes it: the control with the focus gets no key press.
        key = QChar(0);
        form->Perform(WM_NEXTDLGCTL, 0, 0);
    } else if (key >= QChar('a') && key <= QChar('z')) {
        // The range covers plain a to z only, so ñ (0x00F1) lies outside it and passes through
        // unchanged.
        key = key.toUpper();
    }
}

TEST_F(FormTest, KeyPreviewChangesOrConsumesKeysBeforeTheControl)
{
    Form->SetKeyPreview(true);
    Form->SetOnKeyPress(EnterMovesOn);
    QString seenByEdit;
    First->SetOnKeyPress([&](TComponent *, QChar &key) { seenByEdit += key; });
    ShowActive(&Form->Window());
    First->SetFocus();

    // The rows build on one another, because the edit and its log are not cleared between keys.
    // Backspace shortens the text from three characters to two, while the log of seen keys grows
    // to four.
    const struct {
        QChar typed;
        QString text;     // the edit's text afterwards
        QString seen;     // what the edit's own handler saw
    } cases[] = {
        {QChar('a'), "A", "A"},
        {QChar(0x00F1), "A\u00F1", "A\u00F1"}, // ñ stays lower case
        {QChar('z'), "A\u00F1Z", "A\u00F1Z"},
        {QChar(8), "A\u00F1", "A\u00F1Z\b"},   // Backspace passes unchanged
    };
    for (const auto &c : cases) {
        TypeKey(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(First->Text(), c.text) << int(c.typed.unicode());
        EXPECT_EQ(seenByEdit, c.seen) << int(c.typed.unicode());
    }

    // The form's handler zeroes Enter and moves the focus, so the text stays as it was. The next
    // stop after First is Second, the first edit inside the panel, and not the panel itself.
    TypeKey(QApplication::focusWidget(), QChar(13));
    EXPECT_EQ(First->Text(), "A\u00F1"); // consumed: the edit saw no Enter
    EXPECT_EQ(Form->ActiveControl(), Second);
    EXPECT_EQ(QApplication::focusWidget(), Second->Widget());
}

TEST_F(FormTest, KeysTheFormActsOnItselfBypassTheKeyPreview)
{
    Form->SetKeyPreview(true);
    QString previewed;
    Form->SetOnKeyPress([&](TComponent *, QChar &key) { previewed += key; });
    int accepted = 0;
    Accept->SetOnClick([&](TComponent *) { ++accepted; });
    ShowActive(&Form->Window());

    // A focused button takes Enter as a click before the preview can see it.
    Accept->SetFocus();
    TypeKey(QApplication::focusWidget(), QChar(13)); // Enter on a button clicks it
    EXPECT_EQ(accepted, 1);
    First->SetFocus();
    TypeKey(QApplication::focusWidget(), QChar(13)); // no default button: previewed
    EXPECT_EQ(previewed, QString(QChar(13)));
    Accept->SetDefault(true);
    TypeKey(QApplication::focusWidget(), QChar(13)); // the default button takes it
    EXPECT_EQ(accepted, 2);
    // Still the single Enter from the step without a default button. Neither of the two clicks
    // added to it.
    EXPECT_EQ(previewed, QString(QChar(13)));
}

TEST_F(FormTest, WithoutKeyPreviewTheFormDoesNotSeeTheKeysOfItsControls)
{
    // The handler is attached but key preview is left off, so a count of zero shows that the
    // handler alone is not enough.
    int formCalls = 0;
    Form->SetOnKeyPress([&](TComponent *, QChar &) { ++formCalls; });
    ShowActive(&Form->Window());
    First->SetFocus();
    TypeKey(QApplication::focusWidget(), QChar('a'));
    EXPECT_EQ(formCalls, 0);
    EXPECT_EQ(First->Text(), "a");
}

TEST_F(FormTest, KeyHandlerErrorIsShownAndTheKeyGoesOn)
{
    Form->SetKeyPreview(true);
    // The handler fails before it changes the key, so the edit still receives the original "b"
    // once the error has been reported.
    Form->SetOnKeyPress([](TComponent *, QChar &) { throw Exception("Tecla rechazada"); });
    ShowActive(&Form->Window());
    First->SetFocus();
    TypeKey(QApplication::focusWidget(), QChar('b'));
    EXPECT_EQ(Shown(), QStringList{"Tecla rechazada"});
    EXPECT_EQ(First->Text(), "b");
}

TEST_F(FormTest, NextControlFollowsTabOrderSkippingWhatCannotTakeTheFocus)
{
    // Tab order counts within one parent. Third now comes before Second in the panel, but the
    // panel keeps its place between First and Accept.
    Third->SetTabOrder(0); // before Second inside the panel
    Accept->SetEnabled(false);

    const struct {
        TWinControl *from;
        bool forward;
        TWinControl *expected;
    } cases[] = {
        {nullptr, true, First},
        {First, true, Third},
        {Third, true, Second},
        {Second, true, First}, // the disabled button is skipped, the walk wraps
        {First, false, Second},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Form->FindNextControl(c.from, c.forward, true, false), c.expected)
            << (c.from ? c.from->Name().toStdString() : "none");
    }

    // With Second hidden and Accept disabled, nothing after Third can take the focus, so the walk
    // wraps round to First.
    Second->SetVisible(false);
    EXPECT_EQ(Form->FindNextControl(Third, true, true, false), First);

    // The message the system's forms send themselves, with no active control.
    Form->Perform(WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(Form->ActiveControl(), First);
    Form->Perform(WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(Form->ActiveControl(), Third);
    // A first parameter of 1 walks backwards, from Third to First; 0 walks forwards.
    Form->Perform(WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(Form->ActiveControl(), First);
}

TEST_F(FormTest, LeavingAControlRunsItsExitHandlerAndEnteringTheOtherItsEnterHandler)
{
    QStringList events;
    First->SetOnExit([&](TComponent *s) { events << "exit " + s->Name(); });
    Second->SetOnEnter([&](TComponent *s) { events << "enter " + s->Name(); });
    Second->SetOnExit([&](TComponent *) { throw Exception("Dato inválido"); });
    ShowActive(&Form->Window());

    First->SetFocus();
    // Drops whatever showing the form and focusing First recorded, so that the list holds just the
    // one change of focus tested next.
    events.clear();
    Second->Widget()->setFocus(Qt::TabFocusReason); // as the user's Tab or click does
    EXPECT_EQ(events, (QStringList{"exit EdtPrimero", "enter EdtSegundo"}));
    EXPECT_EQ(Form->ActiveControl(), Second);

    // The exit handler of Second throws here, but that does not hold the focus back: the error is
    // shown and Third becomes active.
    Third->SetFocus();
    EXPECT_EQ(Shown(), QStringList{"Dato inválido"});
    EXPECT_EQ(Form->ActiveControl(), Third);

    Second->SetEnabled(false);
    EXPECT_THROW(Second->SetFocus(), Exception);
}

// Order matters on a click: the button's handler runs while the form is still visible, and only
// then does the modal result close it. A handler can therefore still work with the open form.
TEST_F(FormTest, ButtonWithModalResultEndsTheModalShowingAfterItsHandler)
{
    Accept->SetModalResult(mrOk);
    bool handlerSawOpenForm = false;
    Accept->SetOnClick([&](TComponent *) { handlerSawOpenForm = Form->Window().isVisible(); });
    Dialogs->QueueModal([&](QDialog &dialog) {
        EXPECT_EQ(&dialog, &Form->Window());
        EXPECT_TRUE(dialog.isVisible());
        Accept->Click();
        EXPECT_FALSE(dialog.isVisible());
        return Form->ModalResult();
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_TRUE(handlerSawOpenForm);
    EXPECT_EQ(Form->ModalResult(), mrOk);
    EXPECT_FALSE(Form->Window().isVisible());
}

TEST_F(FormTest, ModalShowingThroughQtsOwnEventLoop)
{
    Application->SetDialogService(nullptr); // the interactive service: a real exec()
    // Cleared together with the service, so the fixture no longer points at the scripted one that
    // was just replaced.
    Dialogs = nullptr;
    Accept->SetModalResult(mrOk);
    // Posted before ShowModal, which does not return until the form closes. The click has to come
    // from inside that loop.
    QTimer::singleShot(0, &Form->Window(), [this] {
        EXPECT_TRUE(Form->Window().isModal());
        Accept->Click();
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_FALSE(Form->Window().isVisible());
    // A form that is already visible cannot be shown modally; the call throws and leaves it open,
    // hence the Hide that follows.
    EXPECT_THROW(([this] {
                     Form->Show();
                     Form->ShowModal();
                 }()),
                 Exception);
    Form->Hide();
}

// The same form is shown once per row, so the result of one row must not leak into the next:
// Cancel from the first row has to give way to OK in the second. The raising handler comes last
// because it replaces the click handler of Accept for good.
TEST_F(FormTest, ModalEndingsTable)
{
    auto *cancel = Place<TButton>(Form, Form, "BtnCancelar", 150, 150);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    Accept->SetModalResult(mrOk);
    Accept->SetDefault(true);

    const struct {
        const char *name;
        std::function<void()> act;
        TModalResult expected;
    } cases[] = {
        {"Escape clicks the cancel button", [&] { TypeKey(First->Widget(), QChar(27)); }, mrCancel},
        {"Enter clicks the default button", [&] { TypeKey(Form->Widget(), QChar(13)); }, mrOk},
        {"Close by code ends with Cancel", [&] { Form->Close(); }, mrCancel},
        {"a raising handler still closes", [&] {
             Accept->SetOnClick([](TComponent *) { throw Exception("Falla al aceptar"); });
             // RunHandler takes the exception as the application would, so it lands in Shown().
             // The button's modal result still applies, which is why the row expects mrOk.
             RunHandler([&] { Accept->Click(); });
         }, mrOk},
    };
    for (const auto &c : cases) {
        Dialogs->QueueModal([&](QDialog &) {
            c.act();
            return Form->ModalResult();
        });
        EXPECT_EQ(Form->ShowModal(), c.expected) << c.name;
        EXPECT_FALSE(Form->Window().isVisible()) << c.name;
    }
    EXPECT_EQ(Shown(), QStringList{"Falla al aceptar"});
}

TEST_F(FormTest, CloseQueryCanKeepTheFormAndItsErrorReachesTheCaller)
{
    bool allow = false;
    Form->SetOnCloseQuery([&](TComponent *, bool &canClose) { canClose = allow; });
    Accept->SetModalResult(mrOk);
    Dialogs->QueueModal([&](QDialog &dialog) {
        // The query refuses, so the form stays open and its modal result goes back to mrNone. The
        // second click can then start afresh and close it.
        Accept->Click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Form->ModalResult(), mrNone);
        allow = true;
        Accept->Click();
        return Form->ModalResult();
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);

    Form->Show();
    Form->SetOnCloseQuery([](TComponent *, bool &) { throw Exception("Existe un proceso de Simulación"); });
    // Here Close is called directly from code, so the exception travels to the caller, and the
    // form stays visible because the query did not finish.
    EXPECT_THROW(Form->Close(), Exception);
    EXPECT_TRUE(Form->Window().isVisible());

    Form->SetOnCloseQuery({});
    // Starts at a value other than the expected one, so caHide can only come from the action Close
    // hands to the handler.
    TCloseAction seen = caNone;
    Form->SetOnClose([&](TComponent *, TCloseAction &action) { seen = action; });
    Form->Close();
    EXPECT_EQ(seen, caHide);
    EXPECT_FALSE(Form->Window().isVisible());
}

// A form whose create handler fails half way. The constructor only installs the handler;
// CreateForm runs it later, once Instance has been set, and the two flags record how far things
// got.
class CreatedForm : public TForm
{
public:
    explicit CreatedForm(TComponent *owner)
        : TForm(owner)
    {
        SetName("FrmCreada");
        Edit = new TEdit(this);
        Edit->SetParent(this);
        SetOnCreate([this](TComponent *) { FormCreate(); });
    }

    static inline CreatedForm *Instance = nullptr;
    bool ReferenceSetDuringCreate = false;
    bool StepAfterFailureRan = false;
    TEdit *Edit;

private:
    void FormCreate()
    {
        ReferenceSetDuringCreate = Instance == this;
        Edit->SetText("antes");
        // Leaves the handler at once. The text set just before remains and the flag after it stays
        // false, which is how the test tells completed steps from skipped ones.
        throw Exception("Error al iniciar sesión: usuario rechazado");
        StepAfterFailureRan = true;
    }
};

TEST_F(FormTest, CreateHandlerErrorIsShownAndTheFormStillComesIntoExistence)
{
    Application->CreateForm(CreatedForm::Instance);
    ASSERT_NE(CreatedForm::Instance, nullptr);
    EXPECT_TRUE(CreatedForm::Instance->ReferenceSetDuringCreate);
    EXPECT_FALSE(CreatedForm::Instance->StepAfterFailureRan);
    EXPECT_EQ(CreatedForm::Instance->Edit->Text(), "antes");
    EXPECT_EQ(Shown(), QStringList{"Error al iniciar sesión: usuario rechazado"});
    EXPECT_EQ(CreatedForm::Instance->Owner(), Application);
    EXPECT_FALSE(CreatedForm::Instance->Window().isVisible());
    EXPECT_NE(CreatedForm::Instance->Handle(), HWND(0)); // the handle exists while hidden
    // The pointer is static and outlives the test, while the form belongs to Application.
    // Resetting it keeps a stale address from being left behind.
    CreatedForm::Instance = nullptr;
}

TEST_F(FormTest, WindowBelongsToTheHostWindowAndResizeRunsTheHandler)
{
    QWidget host;
    host.show();
    // Asking for the id forces Qt to create the native window, so that windowHandle() has
    // something to return.
    host.winId();
    Application->SetHandle(WindowHandle(host.windowHandle()));
    int resizes = 0;
    Form->SetOnResize([&](TComponent *) { ++resizes; });
    // The size changes from 400 by 200 to 500 by 300 in one call and must count as one resize.
    // Showing the form afterwards must not count the same size again.
    Form->SetBounds(0, 0, 500, 300); // hidden: the handler runs at once, once
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(Form->ClientWidth(), 500);
    Form->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(resizes, 1);
    ASSERT_NE(Form->Window().windowHandle(), nullptr);
    EXPECT_EQ(Form->Window().windowHandle()->transientParent(), host.windowHandle());
    Form->SetClientHeight(320);
    EXPECT_EQ(resizes, 2);
    Form->Hide();
    // The host is a local widget, so the application must let go of its handle before the host is
    // destroyed.
    Application->SetHandle(0);
}

// Every showing starts on the first control in the tab order that can take the focus,
// or on the control code made the active one; a button disabled while it had the
// focus does not hand the next showing to its neighbour.
TEST_F(FormTest, EachShowingStartsOnTheFirstControlOrTheOneSetAsActive)
{
    auto *cancel = Place<TButton>(Form, Form, "BtnCancelar", 140, 150);
    // Puts both buttons ahead of the edits, so Accept is the first stop at each showing.
    Accept->SetTabOrder(0);
    cancel->SetTabOrder(1);
    Accept->SetDefault(true);
    Accept->SetModalResult(mrOk);
    cancel->SetModalResult(mrCancel);
    QStringList focused;
    const auto enter = [&](QDialog &window) {
        // The window must be active and its events processed before the active control is read, or
        // the focus may not have settled yet.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        focused << (Form->ActiveControl() ? Form->ActiveControl()->Name() : QString());
        TypeKey(QApplication::focusWidget(), QChar(13));
        // A dialog result of 0 means Enter closed nothing, and it is reported as Cancel so that
        // the mrOk expectation fails.
        return window.result() == 0 ? int(mrCancel) : window.result();
    };
    for (int showing = 0; showing < 2; ++showing) {
        Dialogs->QueueModal([&](QDialog &window) {
            const int result = enter(window);
            // Disabling the focused button makes Qt move the focus on to its neighbour. OnShow
            // enables it again, and the next showing must start on Accept, not on the neighbour.
            Accept->SetEnabled(false); // as a form does when its data go
            return result;
        });
        Form->SetOnShow([&](TComponent *) { Accept->SetEnabled(true); });
        EXPECT_EQ(Form->ShowModal(), mrOk) << showing;
    }
    // The control set by code wins over the tab order for this showing. Enter typed in that edit
    // goes to the default button, which closes the form.
    Form->SetActiveControl(Second);
    Dialogs->QueueModal(enter);
    Form->ShowModal();
    EXPECT_EQ(focused, QStringList({"BtnAceptar", "BtnAceptar", "EdtSegundo"}));
}

TEST_F(FormTest, DestroyingAControlClearsTheActiveControl)
{
    Second->SetFocus();
    EXPECT_EQ(Form->ActiveControl(), Second);
    // Deleting the panel destroys Second and Third too, so the form must drop them as active
    // control and as named components. First and Accept are the two controls left.
    delete Panel; // takes the edits placed on it
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    EXPECT_EQ(Form->FindComponent("EdtSegundo"), nullptr);
    EXPECT_EQ(Form->ControlCount(), 2);
}

} // namespace
