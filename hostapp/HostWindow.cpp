/*
 * Holds the module's process window inside the host's own window and keeps the host at its size.
 * Embed finds the form by its handle among the application's components, takes its widget over as
 * a child and watches it with an event filter. The widget is borrowed, so the destructor and an
 * accepted close both let go of it.
 */
#include "HostWindow.h"

#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowHandles.h"

#include <QCloseEvent>
#include <QDialog>
#include <QWindow>

namespace {

// The form of the application object whose window has the handle.
TForm *FormOfHandle(HWND handle)
{
    // An unknown handle is refused first: its null window would otherwise equal that of a form
    // whose native window does not exist yet.
    if (!Application || !WindowFromHandle(handle))
        return nullptr;
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        auto *form = dynamic_cast<TForm *>(Application->Components(i));
        if (form && form->Window().windowHandle() == WindowFromHandle(handle))
            return form;
    }
    return nullptr;
}

} // namespace

THostWindow::THostWindow()
{
    setWindowTitle(QStringLiteral("GESTION ADMON. REC. HUMANOS - Nómina"));
    setObjectName(QStringLiteral("HostWindow"));
}

// A process window still here belongs to the module, which frees it.
THostWindow::~THostWindow()
{
    if (FProcess) {
        // Detached before the QWidget destructor runs, since that one deletes the children still
        // attached.
        FProcess->removeEventFilter(this);
        FProcess->hide();
        FProcess->setParent(nullptr);
    }
}

HWND THostWindow::Handle()
{
    // Asking for winId makes Qt create the native window; until then windowHandle() is null.
    winId();
    return WindowHandle(windowHandle());
}

TForm *THostWindow::Embed(HWND processWindow)
{
    TForm *form = FormOfHandle(processWindow);
    if (!form)
        return nullptr;
    FForm = form;
    FProcess = &form->Window();
    const QSize size = FProcess->size();
    FProcess->setParent(this, Qt::Widget);
    FProcess->move(0, 0);
    FProcess->installEventFilter(this);
    resize(size);
    show();
    form->Show();
    FProcess->move(0, 0);
    return form;
}

bool THostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FProcess && event->type() == QEvent::Resize)
        resize(FProcess->size());
    if (watched == FProcess && event->type() == QEvent::Destroy)
        FProcess = nullptr;
    return QWidget::eventFilter(watched, event);
}

void THostWindow::closeEvent(QCloseEvent *event)
{
    if (FClosed || !FCloseHandler) {
        event->accept();
        return;
    }
    if (!FCloseHandler()) {
        event->ignore();
        return;
    }
    // A later close event now passes without asking the handler, and so without a second unload.
    // The pointers are dropped untouched, as the module may already have freed the window.
    FClosed = true;
    FForm = nullptr;
    FProcess = nullptr;
    event->accept();
}
