#include "platform/rtl/Thread.h"

#include "platform/rtl/SysUtils.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

int NiceValue(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle: return 19;
    case tpLowest: return 10;
    case tpLower: return 5;
    case tpNormal: return 0;
    case tpHigher: return -5;
    case tpHighest: return -10;
    case tpTimeCritical: return -20;
    }
    return 0;
}

} // namespace

TThread::TThread(bool createSuspended)
    : FStartOnConstruction(!createSuspended)
{
    FThread = std::thread(&TThread::Run, this);
    // The thread exists, and has its id, once the constructor returns.
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FThreadID.load(std::memory_order_acquire) != 0; });
}

TThread::~TThread()
{
    std::unique_lock lock(FLock);
    if (FGate == TGate::Closed) {
        FGate = TGate::Discarded;
        FChanged.notify_all();
    } else if (!FFinished.load(std::memory_order_acquire)) {
        FTerminated.store(true, std::memory_order_release);
        FChanged.wait(lock, [this] { return FFinished.load(std::memory_order_acquire); });
    }
    lock.unlock();
    if (FThread.joinable())
        FThread.join();
}

void TThread::AfterConstruction()
{
    if (FStartOnConstruction)
        Start();
}

void TThread::Start()
{
    std::lock_guard lock(FLock);
    if (FGate != TGate::Closed)
        throw Exception(QStringLiteral("Cannot call Start on a running or finished thread"));
    FGate = TGate::Open;
    FChanged.notify_all();
}

bool TThread::Started() const
{
    std::lock_guard lock(FLock);
    return FGate == TGate::Open;
}

void TThread::Terminate()
{
    FTerminated.store(true, std::memory_order_release);
}

void TThread::WaitFor()
{
    std::unique_lock lock(FLock);
    if (FFreeOnTerminate)
        throw Exception(QStringLiteral("Cannot wait for a thread that frees itself"));
    if (FGate != TGate::Open)
        throw Exception(QStringLiteral("Cannot wait for a thread that was never started"));
    if (std::this_thread::get_id() == FThread.get_id())
        throw Exception(QStringLiteral("A thread cannot wait for itself"));
    FChanged.wait(lock, [this] { return FFinished.load(std::memory_order_acquire); });
}

bool TThread::FreeOnTerminate() const
{
    std::lock_guard lock(FLock);
    return FFreeOnTerminate;
}

void TThread::SetFreeOnTerminate(bool value)
{
    std::unique_lock lock(FLock);
    FFreeOnTerminate = value;
    // Once the body has ended the thread will never look at the flag again, so the
    // setter takes over the release that the thread did not do.
    if (!value || !FFinished.load(std::memory_order_acquire) || FReleasedByThread)
        return;
    lock.unlock();
    delete this;
}

TThreadPriority TThread::Priority() const
{
    std::lock_guard lock(FLock);
    return FPriority;
}

void TThread::SetPriority(TThreadPriority value)
{
    {
        std::lock_guard lock(FLock);
        FPriority = value;
    }
    ApplyPriority();
}

std::exception_ptr TThread::FatalException() const
{
    std::lock_guard lock(FLock);
    return FFatalException;
}

QString TThread::FatalExceptionMessage() const
{
    std::lock_guard lock(FLock);
    return FFatalMessage;
}

void TThread::Run()
{
    {
        std::lock_guard lock(FLock);
        FThreadID.store(std::uint64_t(gettid()), std::memory_order_release);
        FChanged.notify_all();
    }
    if (!WaitForGate())
        return;
    ApplyPriority();
    RunBody();
    if (PublishFinished())
        delete this; // nothing of the object may be touched after this line
}

bool TThread::WaitForGate()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FGate != TGate::Closed; });
    return FGate == TGate::Open;
}

void TThread::RunBody()
{
    // No exception may leave a thread: it would end the whole process.
    std::exception_ptr fatal;
    QString message;
    try {
        Execute();
    } catch (const Exception &e) {
        fatal = std::current_exception();
        message = e.Message();
    } catch (const std::exception &e) {
        fatal = std::current_exception();
        message = QString::fromUtf8(e.what());
    } catch (...) {
        fatal = std::current_exception();
        message = QStringLiteral("Unknown exception in thread");
    }
    std::lock_guard lock(FLock);
    FFatalException = fatal;
    FFatalMessage = message;
}

// Publishes the end of the body (the release store pairs with Finished()'s acquire,
// so whoever sees Finished also sees what Execute wrote) and decides, under the same
// lock as SetFreeOnTerminate, whether the thread releases itself.
bool TThread::PublishFinished()
{
    std::lock_guard lock(FLock);
    FFinished.store(true, std::memory_order_release);
    FChanged.notify_all();
    if (!FFreeOnTerminate)
        return false;
    FReleasedByThread = true;
    FThread.detach();
    return true;
}

void TThread::ApplyPriority()
{
    const std::uint64_t id = ThreadID();
    if (id == 0 || !Started())
        return;
    // Refused when it would raise the priority without the right to; the value is kept.
    setpriority(PRIO_PROCESS, id_t(id), NiceValue(Priority()));
}
