#include "platform/vcl/Forms.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/QtDialogService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <functional>

TApplication *Application = nullptr;

namespace {

// Qt's windows live on the user-interface thread only. A box asked for by another
// thread is shown there while the asking thread waits for the answer; the
// user-interface thread serves it the next time it handles its pending messages.
int OnUserInterfaceThread(const std::function<int()> &call)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return call();
    int result = 0;
    QMetaObject::invokeMethod(application, [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace

TApplication *TApplication::Create()
{
    if (!Application)
        Application = new TApplication;
    return Application;
}

void TApplication::Destroy()
{
    delete Application;
}

TApplication::TApplication()
    : TComponent(nullptr)
    , FTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())
    , FDialogService(std::make_unique<TQtDialogService>())
{
}

// The owned forms may still show boxes while they go, so the global stays valid until
// the components are gone; it is cleared only after that.
TApplication::~TApplication()
{
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    if (Application == this)
        Application = nullptr;
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleException(const std::exception &error)
{
    MessageBox(ExceptionMessage(error), FTitle, MB_ICONERROR | MB_OK);
}

int TApplication::MessageBox(const QString &text, const QString &caption, int flags)
{
    return OnUserInterfaceThread([&] { return FDialogService->MessageBox(text, caption, flags); });
}

void TApplication::ShowMessage(const QString &text)
{
    OnUserInterfaceThread([&] {
        FDialogService->ShowMessage(text);
        return IDOK;
    });
}

void TApplication::SetDialogService(std::unique_ptr<TDialogService> service)
{
    FDialogService = service ? std::move(service) : std::make_unique<TQtDialogService>();
}

QString ExceptionMessage(const std::exception &error)
{
    if (const auto *platformError = dynamic_cast<const Exception *>(&error))
        return platformError->Message();
    return QString::fromUtf8(error.what());
}
