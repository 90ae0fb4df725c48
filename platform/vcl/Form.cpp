/*
 * Joins a form to its Qt window and decides when it shows, closes, takes focus and acts on keys.
 * Events arrive by two roads: TFormWindow turns closing, Escape, Enter and Tab into calls on the
 * form, and one filter on the application reports focus changes and typed characters from the
 * widgets inside. FActiveControl follows the focus, while FStartControl keeps the control chosen
 * by code for each showing. A modal close is steered by FModal, FModalResult and FDeferClose
 * together, so a result may be stored first and acted on later.
 */
#include "platform/vcl/Form.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowHandles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>


// The window of a form. Closing, Escape and the Tab key are the form's business.
class TFormWindow : public QDialog
{
public:
    // Set by the form's constructor and cleared by its destructor; the handlers below test it
    // because Qt can still send the window events while the form is going.
    TForm *Form = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the event keeps Qt from hiding the window by itself. Close() decides, since the
        // close query or the close handler may refuse.
        event->ignore();
        if (Form)
            RunHandler([this] { Form->Close(); });
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // A plain Escape is accepted even when no cancel button exists, because QDialog would
        // otherwise answer it with reject() and close the form.
        if (Form && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            Form->CancelKey();
            event->accept();
            return;
        }
        // Both Enter keys end here whether or not a button is found, so QDialog never looks for a
        // default button of its own.
        if (Form && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            Form->DefaultKey();
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    // QDialog's own version would hide the window at once, past the close query and the close
    // handler.
    void reject() override
    {
        if (Form)
            RunHandler([this] { Form->Close(); });
    }

    bool focusNextPrevChild(bool next) override
    {
        if (!Form)
            return QDialog::focusNextPrevChild(next);
        // Tab follows the form's tab order instead of Qt's focus chain. The true below tells Qt
        // the key is dealt with, even if the focus could not move.
        RunHandler([&] { Form->SelectNext(Form->ActiveControl(), next, true); });
        return true;
    }
};

namespace {

// Climbs from the control itself through its parents to the nearest windowed one, so a control
// without a window counts as its container. Null in gives null out.
TWinControl *WindowedControl(TControl *control)
{
    for (TControl *c = control; c; c = c->Parent()) {
        if (auto *windowed = dynamic_cast<TWinControl *>(c))
            return windowed;
    }
    return nullptr;
}

// Sees the characters and focus changes of every form's widgets before they do, so
// that a form can preview keys and follow its active control whichever internal
// widget (the line edit of a combo box, the tab bar of a page control) has the focus.
class TFormEvents : public QObject
{
public:
    static void Install()
    {
        // One filter serves all forms: a second one would run the key-press handlers twice for
        // each character. Without a QApplication nothing is made, and the next form tries again.
        static TFormEvents *instance = nullptr;
        if (!instance && qApp) {
            instance = new TFormEvents;
            instance->setParent(qApp);
            qApp->installEventFilter(instance);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            FocusIn(static_cast<QWidget *>(watched));
        else if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            return KeyPress(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    static void FocusIn(QWidget *widget)
    {
        TWinControl *control = WindowedControl(TControl::FindControl(widget));
        TForm *form = control ? GetParentForm(control) : nullptr;
        // Focus landing on the form itself is left out, so the last active control stays
        // remembered.
        if (form && control != form)
            form->FocusChangedTo(control);
    }

    // A key event that nobody accepts goes on to the parents of its receiver: the
    // form previews it once, on its first receiver.
    bool IsPropagation(QWidget *receiver, QKeyEvent *event) const
    {
        // The address alone is not enough, as a later event can lie at the same place in memory.
        // The receiver must also be an ancestor of the first one, which is the path Qt takes with
        // an unaccepted key.
        return event == FLastEvent && FLastReceiver && FLastReceiver != receiver
            && receiver->isAncestorOf(FLastReceiver);
    }

    bool KeyPress(QWidget *receiver, QKeyEvent *event)
    {
        // Text of exactly one character is previewed: arrow and function keys carry none, and a
        // character outside the basic plane takes two QChars.
        if (event == FSynthetic || IsPropagation(receiver, event) || event->text().size() != 1)
            return false;
        // Noted before the tests below, so a key that is passed over here is not previewed at a
        // parent either.
        FLastEvent = event;
        FLastReceiver = receiver;
        TWinControl *control = WindowedControl(TControl::FindControl(receiver));
        TForm *form = control ? GetParentForm(control) : nullptr;
        // A window of its own that lies over a form (a chooser, a popup) keeps its keys.
        if (!form || receiver->window() != &form->Window() || form->IsDialogKey(control, event->text().at(0)))
            return false;
        const QChar original = event->text().at(0);
        QChar key = original;
        if (!form->PreviewKey(control, key)) {
            event->accept();
            return true;
        }
        // An unchanged character travels on in the original event; only a changed one needs a
        // replacement.
        if (key == original)
            return false;
        Deliver(receiver, event, key);
        return true;
    }

    // The handlers changed the character: the receiver gets the new one.
    void Deliver(QWidget *receiver, QKeyEvent *event, QChar key)
    {
        // Modifiers, repeat flag and count are carried over; only the character and its key code
        // differ.
        QKeyEvent changed(QEvent::KeyPress, KeyCode(key, event->key()), event->modifiers(), QString(key),
                          event->isAutoRepeat(), ushort(event->count()));
        // Marks the replacement so that the filter lets it pass, at its receiver and at any parent
        // it goes on to. Without the mark the handlers would see the new character as a fresh key.
        FSynthetic = &changed;
        QCoreApplication::sendEvent(receiver, &changed);
        FSynthetic = nullptr;
        FLastEvent = nullptr;
    }

    // Widgets judge many keys by code and not by text, so the code must fit the new character. Qt
    // numbers letters by their capitals: 'a' (97) gives 65, which is Qt::Key_A. Control characters
    // not named here keep the code of the key pressed.
    static int KeyCode(QChar key, int original)
    {
        switch (key.unicode()) {
        case 8:
            return Qt::Key_Backspace;
        case 9:
            return Qt::Key_Tab;
        case 13:
            return Qt::Key_Return;
        case 27:
            return Qt::Key_Escape;
        default:
            break;
        }
        if (key.unicode() < 32)
            return original;
        return int(key.toUpper().unicode());
    }

    const QKeyEvent *FSynthetic = nullptr;
    const QKeyEvent *FLastEvent = nullptr;
    QPointer<QWidget> FLastReceiver;
};

// Walks the tree depth first, each control before its own children, and stops at the first visit
// that answers true.
template <class F>
bool AnyControl(const TWinControl *parent, F &&visit)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl *control = parent->Controls(i);
        if (visit(control))
            return true;
        if (auto *windowed = dynamic_cast<TWinControl *>(control); windowed && AnyControl(windowed, visit))
            return true;
    }
    return false;
}

// The first button of the form that can take a click and has the role (Default or
// Cancel); null when none has.
TButton *ButtonWithRole(const TWinControl *form, bool (TButton::*role)() const)
{
    TButton *found = nullptr;
    AnyControl(form, [&](TControl *control) {
        auto *button = dynamic_cast<TButton *>(control);
        // A button that cannot take the focus is passed over, so a later one with the same role
        // can stand in for it.
        if (button && (button->*role)() && button->CanFocus())
            found = button;
        return found != nullptr;
    });
    return found;
}

} // namespace

TForm::TForm(TComponent *owner)
    : TWinControl(owner, new TFormWindow)
    , FWindow(static_cast<TFormWindow *>(Widget()))
{
    TFormEvents::Install();
    FWindow->Form = this;
    // The qualified call records the state only; TForm's own SetVisible would also deal with the
    // window.
    TControl::SetVisible(false);
    ApplyWindowFlags();
}

// The form's components go while the form is still whole: they may lean on it.
TForm::~TForm()
{
    // From here on focus changes and key previews run no handlers, which could otherwise reach
    // components already deleted.
    FDestroying = true;
    if (Application) {
        Application->References().Release(this);
        Application->References().Forget(this);
    }
    FWindow->Form = nullptr;
    // The count is read anew on each turn, because deleting one component may take others with it.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    DetachEvents();
}

void TForm::AfterConstruction()
{
    TWinControl::AfterConstruction();
    if (Application)
        Application->References().Resolve(this);
    RunHandler([this] {
        if (FOnCreate)
            FOnCreate(this);
    });
}

QDialog &TForm::Window() const
{
    return *FWindow;
}

HWND TForm::Handle() const
{
    // Asking for the id makes Qt create the native window; before that windowHandle() may be null.
    FWindow->winId();
    return WindowHandle(FWindow->windowHandle());
}

void TForm::SetVisible(bool visible)
{
    TControl::SetVisible(visible);
    // Nothing more to do when the window already agrees, so showing a visible form does not move
    // it back to the centre.
    if (visible == FWindow->isVisible())
        return;
    if (visible) {
        ApplyParentWindow();
        PlaceOnScreen();
        FWindow->show();
    } else {
        FWindow->hide();
    }
}

bool TForm::Showing() const
{
    return FWindow->isVisible();
}

int TForm::ShowModal()
{
    if (FWindow->isVisible() || FModal)
        throw Exception(QStringLiteral("Cannot make a visible window modal"));
    if (!Application)
        throw Exception(QStringLiteral("No application object to show %1").arg(Name()));
    // A result left from an earlier showing would otherwise close this one after its first
    // deferred action.
    FModalResult = mrNone;
    FModal = true;
    ApplyParentWindow();
    PlaceOnScreen();
    FWindow->setWindowModality(Qt::ApplicationModal);
    int result = mrNone;
    try {
        TControl::SetVisible(true);
        FWindow->show();
        result = Application->DialogService().ExecModal(*FWindow);
    } catch (...) {
        FModal = false;
        FWindow->hide();
        TControl::SetVisible(false);
        throw;
    }
    FModal = false;
    FWindow->hide();
    FWindow->setWindowModality(Qt::NonModal);
    TControl::SetVisible(false);
    // The dialog service's answer has the last word and replaces what the handlers stored.
    FModalResult = result;
    return result;
}

void TForm::SetModalResult(TModalResult result)
{
    // The result is kept even when nothing closes now; RunDeferringClose() looks at it again once
    // its action is over.
    FModalResult = result;
    if (FModal && result != mrNone && FDeferClose == 0)
        CloseModal();
}

void TForm::RunDeferringClose(const std::function<void()> &action)
{
    // A counter and not a flag, since actions can nest: an inner one takes it from 2 to 1 and
    // closes nothing, and the outer one reaches 0 and closes. An action that throws still closes a
    // form whose result is set, and then the error goes on.
    ++FDeferClose;
    try {
        action();
    } catch (...) {
        --FDeferClose;
        if (FModal && FModalResult != mrNone && FDeferClose == 0)
            CloseModal();
        throw;
    }
    --FDeferClose;
    if (FModal && FModalResult != mrNone && FDeferClose == 0)
        CloseModal();
}

void TForm::CloseModal()
{
    if (!CloseQuery()) {
        // A refusal must also clear the result, or the next deferred action would try to close the
        // form again.
        FModalResult = mrNone;
        return;
    }
    TCloseAction action = caHide;
    if (FOnClose)
        FOnClose(this, action);
    // Only caNone keeps the form open; every other action simply ends the modal showing.
    if (action == caNone) {
        FModalResult = mrNone;
        return;
    }
    FWindow->done(FModalResult);
}

void TForm::Close()
{
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    if (FOnClose)
        FOnClose(this, action);
    switch (action) {
    case caNone:
        break;
    case caHide:
        Hide();
        break;
    case caMinimize:
        FWindow->showMinimized();
        break;
    case caFree: {
        // Freed once the handler that closes it has returned.
        Hide();
        // Watches the window: if it has been destroyed before the timer fires, alive is null and
        // the form is not deleted a second time.
        QPointer<QWidget> alive = FWindow;
        QTimer::singleShot(0, qApp, [this, alive] {
            if (alive)
                delete this;
        });
        break;
    }
    }
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (FOnCloseQuery)
        FOnCloseQuery(this, canClose);
    return canClose;
}

void TForm::SetActiveControl(TWinControl *control)
{
    // Focus comes first: if the control cannot take it, the exception leaves the earlier start
    // control in place.
    FocusControl(control);
    FStartControl = control;
}

void TForm::FocusControl(TWinControl *control)
{
    if (!control) {
        FActiveControl = nullptr;
        return;
    }
    if (!control->CanFocus())
        throw Exception(QStringLiteral("Cannot focus a disabled or invisible window"));
    // Called before the widget gets the focus, so the handlers run even on a hidden form. The
    // FocusIn event that follows finds the control already active and does not run them again.
    FocusChangedTo(control);
    if (FWindow->isVisible())
        control->Widget()->setFocus(Qt::OtherFocusReason);
}

LRESULT TForm::Perform(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NEXTDLGCTL && lParam == 0)
        SelectNext(FActiveControl, wParam == 0, true);
    return 0;
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    FBorderStyle = style;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    FBorderIcons = icons;
    ApplyWindowFlags();
}

void TForm::ControlRemoved(TControl *control)
{
    // Climbing from the remembered control also catches the removal of a container: when a panel
    // leaves, an edit inside it is forgotten too. Otherwise the pointer could outlive its control.
    for (TControl *c = FStartControl; c; c = c->Parent()) {
        if (c == control) {
            FStartControl = nullptr;
            break;
        }
    }
    for (TControl *c = FActiveControl; c; c = c->Parent()) {
        if (c == control) {
            FActiveControl = nullptr;
            return;
        }
    }
}

void TForm::FocusChangedTo(TWinControl *control)
{
    if (FDestroying || control == FActiveControl)
        return;
    TWinControl *previous = FActiveControl;
    // Stored before the handlers run, so that they already see the new active control.
    FActiveControl = control;
    if (previous)
        previous->DoExit();
    if (control)
        control->DoEnter();
}

bool TForm::PreviewKey(TWinControl *target, QChar &key)
{
    if (FDestroying)
        return true;
    // When the form itself is the target its handler runs just once, by the call below. That call
    // gets the character as the form's handler left it, and is skipped if it was consumed.
    if (FKeyPreview && target != this)
        DoKeyPress(key);
    if (!key.isNull() && target)
        target->DoKeyPress(key);
    return !key.isNull();
}

bool TForm::IsDialogKey(TWinControl *target, QChar key) const
{
    switch (key.unicode()) {
    case 9:
        return true;
    case 13:
        return dynamic_cast<TButton *>(target) || ButtonWithRole(this, &TButton::Default);
    case 27:
        return ButtonWithRole(this, &TButton::Cancel);
    default:
        return false;
    }
}

// The focused button takes Enter; otherwise the default button does.
void TForm::DefaultKey()
{
    TButton *target = dynamic_cast<TButton *>(FActiveControl);
    // A focused button that can no longer take a click gives way to the default button.
    if (!target || !target->CanFocus())
        target = ButtonWithRole(this, &TButton::Default);
    if (target)
        RunHandler([target] { target->Click(); });
}

void TForm::CancelKey()
{
    if (TButton *cancel = ButtonWithRole(this, &TButton::Cancel))
        RunHandler([cancel] { cancel->Click(); });
}

bool TForm::WidgetEvent(QObject *watched, QEvent *event)
{
    if (watched == FWindow && event->type() == QEvent::Show) {
        // The show handler runs before the starting control is chosen, so it can still enable
        // controls or set the active one.
        if (FOnShow)
            RunHandler([this] { FOnShow(this); });
        FocusFirstControl();
    }
    return TWinControl::WidgetEvent(watched, event);
}

void TForm::Resized()
{
    TWinControl::Resized();
    if (FOnResize)
        RunHandler([this] { FOnResize(this); });
}

void TForm::CaptionChanged()
{
    FWindow->setWindowTitle(Caption());
}

void TForm::ApplyParentWindow()
{
    const HWND handle = Application ? Application->Handle() : 0;
    QWindow *host = WindowFromHandle(handle);
    // A window cannot be its own transient parent, which would happen if this form is the host's
    // window.
    if (!host || host == FWindow->windowHandle())
        return;
    FWindow->winId();
    if (QWindow *own = FWindow->windowHandle())
        own->setTransientParent(host);
}

void TForm::ApplyWindowFlags()
{
    // Qt hides a window when its flags change, so a visible one is shown again at the end.
    const bool visible = FWindow->isVisible();
    // CustomizeWindowHint switches off Qt's default decorations, leaving just those added below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (FBorderStyle == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // With the default icons (1 + 2 + 4 = 7) a bsSizeable form gets all its buttons, while a
        // bsSingle or bsDialog form gets only the system menu and the close button.
        if (FBorderStyle == bsSizeable && (FBorderIcons & biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (FBorderStyle == bsSizeable && (FBorderIcons & biMaximize))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    FWindow->setWindowFlags(flags);
    FWindow->setSizeGripEnabled(false);
    if (visible)
        FWindow->show();
}

void TForm::PlaceOnScreen()
{
    if (FPosition != poScreenCenter)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // On a free area of 1920 by 1040 at the origin the centre is (959, 519), so a form of 400 by
    // 300 goes to (759, 369).
    FWindow->move(area.center() - QPoint(Width() / 2, Height() / 2));
}

// Each showing starts on the control set as the active one, or else on the first
// control in the tab order that can take the focus. Where the focus went during an
// earlier showing does not count: a button disabled while it had the focus hands it
// on, and the next showing would start on the wrong control.
void TForm::FocusFirstControl()
{
    // A start control that is disabled or hidden is passed over for this showing only; it stays
    // set for the next.
    TWinControl *start = FStartControl && FStartControl->CanFocus() ? FStartControl : nullptr;
    if (!start)
        start = FindNextControl(nullptr, true, true, false);
    if (start)
        FocusControl(start);
}
