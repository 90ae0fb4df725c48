#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// The platform's thread class: derive, override Execute, start.
//
// Creation: the operating-system thread exists from construction on but waits until
// Start(). A thread created with createSuspended = false starts in AfterConstruction(),
// which TThread::Create<T>(...) calls once the derived object is complete (a body must
// never run against a half-built object).
//
// Finishing: when Execute returns (or throws: the exception is kept, see
// FatalException), the results it wrote are published together with Finished().
//
// Release: exactly one party deletes the object.
//  - FreeOnTerminate true when the body ends: the thread deletes itself.
//  - FreeOnTerminate set to true after the body ended: the setter deletes it at once.
//  - Otherwise the owner deletes it. Once FreeOnTerminate is true the owner must not
//    touch the object again.
// Deleting a thread that still runs sets Terminated and waits for the body to end; a
// derived class whose Execute uses its own members waits first (Terminate(); WaitFor();
// at the start of its destructor), since those members go before the base's wait.
// Deleting a thread that was never started discards it without running its body.
class PLATFORM_API TThread
{
public:
    explicit TThread(bool createSuspended);
    virtual ~TThread();

    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    template<typename T, typename... Args>
    static T *Create(Args &&...args)
    {
        T *thread = new T(std::forward<Args>(args)...);
        thread->AfterConstruction();
        return thread;
    }
    void AfterConstruction();

    void Start();
    void Resume() { Start(); }
    void Terminate();
    // Blocks until the body has ended. Raises Exception for a thread that was never
    // started or that frees itself.
    void WaitFor();

    bool Finished() const { return FFinished.load(std::memory_order_acquire); }
    bool Started() const;

    bool FreeOnTerminate() const;
    void SetFreeOnTerminate(bool value);

    TThreadPriority Priority() const;
    // Best effort: Linux lets an ordinary process lower a thread's priority but not raise it.
    void SetPriority(TThreadPriority value);

    // The kernel's id of the thread; 0 until it has started.
    std::uint64_t ThreadID() const { return FThreadID.load(std::memory_order_acquire); }

    // The exception that escaped Execute, if any, and its message.
    std::exception_ptr FatalException() const;
    QString FatalExceptionMessage() const;

protected:
    virtual void Execute() = 0;
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }

private:
    enum class TGate { Closed, Open, Discarded };

    void Run();
    bool WaitForGate();
    void RunBody();
    bool PublishFinished();
    void ApplyPriority();

    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::thread FThread;
    TGate FGate = TGate::Closed;
    bool FStartOnConstruction = false;
    bool FFreeOnTerminate = false;
    bool FReleasedByThread = false;
    TThreadPriority FPriority = tpNormal;
    std::exception_ptr FFatalException;
    QString FFatalMessage;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<std::uint64_t> FThreadID{0};
};
