#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/WinControl.h"
#include "platform/vcl/Windows.h"

#include <QString>
#include <functional>

class QDialog;
class TFormWindow;

enum TPosition { poDesigned, poScreenCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = int;

// A form: a window of its own (a QDialog, so that it can also be shown modally through
// the application object's dialog service) whose client area holds the controls.
//
// - Its create handler runs from AfterConstruction(), once the whole form exists and
//   after the pending references to it have been bound; an error there is shown by the
//   application object and the creation goes on.
// - With KeyPreview the form's key-press handler sees each character before the
//   focused control does, and may change it or consume it (character 0).
// - Enter clicks the default button (or the focused one), Escape the cancel button;
//   a click on a button with a modal result ends the modal showing with that result
//   once the button's handler has run.
// - The window belongs to the host's window (the application object's Handle()).
class PLATFORM_API TForm : public TWinControl
{
public:
    explicit TForm(TComponent *owner);
    ~TForm() override;

    void AfterConstruction() override;

    using TControl::Caption;
    using TControl::SetCaption;

    QDialog &Window() const;
    // The window handle for the host; the native window is made when first asked for.
    HWND Handle() const;

    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientWidth(int width) { SetWidth(width); }
    void SetClientHeight(int height) { SetHeight(height); }

    void SetVisible(bool visible) override;
    bool Showing() const override;

    // Shows the form modally through the application object's dialog service and
    // returns the modal result. Raises Exception on a form already showing.
    int ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // While the form shows modally a result other than mrNone closes it (after the
    // close query); inside a button's click the close waits until the handler has run.
    void SetModalResult(TModalResult result);
    // A modal form ends with mrCancel; any other form asks its close query (an error
    // there reaches the caller and the form stays), then runs its close handler and
    // hides or frees itself as that handler says.
    void Close();
    // The close query's answer; its error reaches the caller.
    bool CloseQuery();

    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool keyPreview) { FKeyPreview = keyPreview; }

    // The control that has the focus. Set by code, it is also where every showing of
    // the form starts; otherwise a showing starts on the first control in the tab
    // order that can take the focus.
    TWinControl *ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl *control);
    // Moves the focus to the control, running the exit handler of the one that had it
    // and then its enter handler. Raises Exception when the control cannot take it.
    void FocusControl(TWinControl *control);

    // The window messages that the forms of the system send themselves: only
    // WM_NEXTDLGCTL (lParam 0: wParam 0 goes to the next control, any other to the
    // previous one). Others are ignored and answer 0.
    LRESULT Perform(unsigned message, WPARAM wParam, LPARAM lParam);

    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }

    void SetOnCreate(TNotifyEvent handler) { FOnCreate = std::move(handler); }
    void SetOnShow(TNotifyEvent handler) { FOnShow = std::move(handler); }
    void SetOnResize(TNotifyEvent handler) { FOnResize = std::move(handler); }
    void SetOnCloseQuery(TCloseQueryEvent handler) { FOnCloseQuery = std::move(handler); }
    void SetOnClose(TCloseEvent handler) { FOnClose = std::move(handler); }

    // For the controls and the window: a control leaves the form, the focus went to a
    // control, a key is about to reach a control (false: consumed), Escape was pressed.
    void ControlRemoved(TControl *control);
    void FocusChangedTo(TWinControl *control);
    bool PreviewKey(TWinControl *target, QChar &key);
    // Tab, Escape with a cancel button, Enter on a button or with a default button:
    // keys the form acts on itself, which no key-press handler sees.
    bool IsDialogKey(TWinControl *target, QChar key) const;
    void CancelKey();
    void DefaultKey();
    void RunDeferringClose(const std::function<void()> &action);

protected:
    bool WidgetEvent(QObject *watched, QEvent *event) override;
    void Resized() override;
    void CaptionChanged() override;
    QPalette::ColorRole ColorRole() const override { return QPalette::Window; }

private:
    void CloseModal();
    void ApplyParentWindow();
    void ApplyWindowFlags();
    void PlaceOnScreen();
    void FocusFirstControl();

    TFormWindow *FWindow;
    bool FDestroying = false;
    bool FModal = false;
    int FDeferClose = 0;
    TModalResult FModalResult = mrNone;
    bool FKeyPreview = false;
    TWinControl *FActiveControl = nullptr;
    TWinControl *FStartControl = nullptr;
    TPosition FPosition = poDesigned;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    int FHelpContext = 0;
    TNotifyEvent FOnCreate;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnResize;
    TCloseQueryEvent FOnCloseQuery;
    TCloseEvent FOnClose;
};
