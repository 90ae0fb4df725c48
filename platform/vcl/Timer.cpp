/*
 * Drives a QTimer from three settings: each setter stores its value and calls Update(), which
 * starts or stops the QTimer, and each timeout comes back through Fire() to the handler.
 */
#include "platform/vcl/Timer.h"

#include "platform/vcl/Forms.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

TTimer::TTimer(TComponent *owner)
    : TComponent(owner)
    , FTimer(std::make_unique<QTimer>())
{
    // Timeouts are delivered on the thread the QTimer belongs to. Without an application object it
    // stays on the thread that created it.
    if (QCoreApplication *application = QCoreApplication::instance())
        FTimer->moveToThread(application->thread());
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { Fire(); });
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    Update();
}

void TTimer::SetInterval(int interval)
{
    FInterval = interval;
    Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    FOnTimer = std::move(handler);
    Update();
}

bool TTimer::Active() const
{
    return FEnabled && FInterval > 0 && FOnTimer;
}

// A QTimer is started and stopped on its own thread; a change made elsewhere is
// handed over to it.
void TTimer::Update()
{
    const bool run = Active();
    const int interval = FInterval;
    QTimer *timer = FTimer.get();
    auto apply = [timer, run, interval] {
        // Starting a QTimer that already runs begins its interval anew, so calling any setter on
        // an active timer restarts the count.
        if (run)
            timer->start(interval);
        else
            timer->stop();
    };
    if (QThread::currentThread() == timer->thread())
        apply();
    else
        QMetaObject::invokeMethod(timer, apply, Qt::QueuedConnection);
}

void TTimer::Fire()
{
    if (FOnTimer)
        RunHandler([this] { FOnTimer(this); });
}
