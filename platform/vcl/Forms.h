#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/ComponentReferences.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/Windows.h"

#include <QString>
#include <exception>
#include <memory>

// The one application object of the process, shared by the host and every module it
// loads. It carries the company code in its Tag, the host's window, the title of the
// message boxes, the dialog service through which every box and modal window goes, and
// the forms and data modules the modules create (its owned components).
class PLATFORM_API TApplication : public TComponent
{
public:
    // Creates the global Application once per process (later calls return the same
    // object). Call it after the QApplication exists: the host at start-up, tests in
    // their set-up.
    static TApplication *Create();
    // Frees the global Application with everything it owns; Application is then null.
    static void Destroy();

    ~TApplication() override;

    HWND Handle() const { return FHandle; }
    void SetHandle(HWND handle) { FHandle = handle; }

    // Full path of the running executable.
    QString ExeName() const;

    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &title) { FTitle = title; }

    // Handles the pending window messages once: posted events, then whatever the
    // event loop has waiting, then returns.
    void ProcessMessages();

    // The standard handling of an error that nobody caught: its message in an error
    // box captioned with the title.
    void HandleException(const std::exception &error);

    // Safe from any thread: a box asked for by another thread is shown on the
    // user-interface thread, and the asking thread waits for its answer.
    int MessageBox(const QString &text, const QString &caption, int flags);
    // A plain OK box captioned with the title; from any thread, as MessageBox().
    void ShowMessage(const QString &text);

    TDialogService &DialogService() const { return *FDialogService; }
    // Installs another service (a scripted one in tests); null restores the Qt one.
    void SetDialogService(std::unique_ptr<TDialogService> service);

    // The pending references by name to components of forms and data modules; forms
    // and data modules bind them when they are created.
    TComponentReferences &References() { return FReferences; }

    // Form creation: the reference is set before the object's create handler runs
    // (AfterConstruction()), so the handler may already use it. Should that step throw,
    // the object is freed and the reference cleared before the error goes on.
    template <class T>
    void CreateForm(T *&reference)
    {
        reference = new T(this);
        try {
            reference->AfterConstruction();
        } catch (...) {
            delete reference;
            reference = nullptr;
            throw;
        }
    }

private:
    TApplication();

    HWND FHandle = 0;
    QString FTitle;
    std::unique_ptr<TDialogService> FDialogService;
    TComponentReferences FReferences;
};

extern PLATFORM_API TApplication *Application;

// The message of an error as the user reads it: Exception::Message() for the
// platform's exceptions, what() for any other.
PLATFORM_API QString ExceptionMessage(const std::exception &error);

// Runs an event handler; an error it raises goes to the application object's standard
// handling instead of unwinding through the event loop. Without an application object
// the error goes on to the caller.
template <class F>
void RunHandler(F &&handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const std::exception &error) {
        if (!Application)
            throw;
        Application->HandleException(error);
    }
}
