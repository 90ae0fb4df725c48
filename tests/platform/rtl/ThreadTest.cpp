/*
 * Checks the life of a TThread: suspended creation, start, end, waiting, termination, self-release
 * and the exception kept from its body. Small workers override Execute to fill a list, throw, or
 * loop until asked to stop, and most tests set them up suspended before calling Start. A global
 * counter raised in TCountedWorker's destructor shows how often workers were released, without
 * touching a pointer that may already be gone.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Thread.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

// Atomic because a worker that frees itself is destroyed while the test's thread is still polling
// this counter.
std::atomic<int> Destructions{0};

// Has no time limit, so a condition that never comes true hangs the test instead of failing it.
void WaitUntil(const std::function<bool()> &condition)
{
    while (!condition())
        std::this_thread::yield();
}

// Writes its results and counts how often it is destroyed.
class TCountedWorker : public TThread
{
public:
    explicit TCountedWorker(bool createSuspended, int rounds = 1000)
        : TThread(createSuspended)
        , FRounds(rounds)
    {
    }
    ~TCountedWorker() override { Destructions.fetch_add(1); }

    // A plain vector without a lock: the owner may read it only after Finished() or WaitFor() has
    // told it that the body ended.
    std::vector<int> Results;
    std::atomic<bool> Ran{false};

protected:
    void Execute() override
    {
        Ran = true;
        for (int i = 0; i < FRounds; ++i)
            Results.push_back(i);
    }

private:
    int FRounds;
};

class TThrowingWorker : public TThread
{
public:
    explicit TThrowingWorker(int kind) : TThread(true), FKind(kind) {}

protected:
    void Execute() override
    {
        if (FKind == 0)
            throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
        if (FKind == 1)
            throw std::runtime_error("disk full");
        // An int is no std::exception, so this kind has no text of its own and must give the
        // generic message.
        throw 42;
    }

private:
    int FKind;
};

class TWaitingWorker : public TThread
{
public:
    TWaitingWorker() : TThread(true) {}
    std::atomic<int> Loops{0};

protected:
    void Execute() override
    {
        while (!Terminated())
            Loops.fetch_add(1);
    }
};

class ThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { Destructions = 0; }
};

} // namespace

TEST_F(ThreadTest, AnOwnerThatSeesFinishedSeesTheResults)
{
    for (int run = 0; run < 50; ++run) {
        auto *worker = new TCountedWorker(true, 5000);
        worker->SetPriority(tpHigher);
        worker->Start();
        // Polls Finished() instead of calling WaitFor, because joining would itself put the writes
        // before the read and hide a missing ordering.
        while (!worker->Finished())
            std::this_thread::yield();
        ASSERT_EQ(worker->Results.size(), 5000u);
        EXPECT_EQ(worker->Results.back(), 4999);
        EXPECT_EQ(worker->Priority(), tpHigher);
        delete worker;
    }
    EXPECT_EQ(Destructions, 50);
}

TEST_F(ThreadTest, ASuspendedThreadRunsOnlyWhenStarted)
{
    auto *never = new TCountedWorker(true);
    EXPECT_NE(never->ThreadID(), 0u);
    delete never;
    EXPECT_EQ(Destructions, 1);

    TCountedWorker *worker = TThread::Create<TCountedWorker>(true);
    EXPECT_FALSE(worker->Started());
    worker->Start();
    worker->WaitFor();
    EXPECT_TRUE(worker->Ran);
    // A thread object runs once; starting it again after its end throws.
    EXPECT_THROW(worker->Start(), Exception);
    delete worker;

    TCountedWorker *running = TThread::Create<TCountedWorker>(false);
    running->WaitFor();
    EXPECT_TRUE(running->Ran);
    delete running;
    EXPECT_EQ(Destructions, 3);
}

TEST_F(ThreadTest, FreeOnTerminateBeforeTheEndReleasesOnce)
{
    auto *worker = new TCountedWorker(true);
    worker->SetFreeOnTerminate(true);
    worker->Start();
    // The worker may be gone from Start onwards, so the wait looks at the counter and not at the
    // pointer.
    WaitUntil([] { return Destructions.load() == 1; });
    EXPECT_EQ(Destructions, 1);
}

TEST_F(ThreadTest, FreeOnTerminateAfterTheEndReleasesAtOnce)
{
    auto *worker = new TCountedWorker(true);
    worker->Start();
    WaitUntil([worker] { return worker->Finished(); });
    EXPECT_EQ(Destructions, 0);
    // The body has already ended, so the setter itself frees the object; the count is 1 on return
    // and the pointer must not be used again.
    worker->SetFreeOnTerminate(true);
    EXPECT_EQ(Destructions, 1);
}

TEST_F(ThreadTest, GivingUpAWorkerWhileItEndsReleasesItExactlyOnce)
{
    constexpr int Workers = 300;
    for (int i = 0; i < Workers; ++i) {
        // Rounds vary from 0 to 300 (i = 8 gives 1 * 50), so the end falls at varying moments
        // around the release request. Terminate does not shorten the body, which never asks for
        // it.
        auto *worker = new TCountedWorker(true, i % 7 * 50);
        worker->Start();
        worker->Terminate();
        worker->SetFreeOnTerminate(true);
    }
    // Compares with >= so that a double release ends the wait and fails the check below.
    WaitUntil([] { return Destructions.load() >= Workers; });
    EXPECT_EQ(Destructions, Workers);
}

TEST_F(ThreadTest, AnExceptionEscapingExecuteIsKept)
{
    const char *messages[] = {"'x' is not a valid integer value", "disk full", "Unknown exception in thread"};
    for (int kind = 0; kind < 3; ++kind) {
        TThrowingWorker worker(kind);
        worker.Start();
        worker.WaitFor();
        EXPECT_TRUE(worker.Finished());
        EXPECT_EQ(worker.FatalExceptionMessage(), QString::fromLatin1(messages[kind]));
        ASSERT_TRUE(worker.FatalException());
    }
    TThrowingWorker convert(0);
    convert.Start();
    convert.WaitFor();
    // The stored exception keeps its type, not just its text.
    EXPECT_THROW(std::rethrow_exception(convert.FatalException()), EConvertError);
}

TEST_F(ThreadTest, TerminationRequestReachesTheBody)
{
    TWaitingWorker worker;
    worker.Start();
    // Seeing a loop counted proves the body is running before termination is requested.
    WaitUntil([&] { return worker.Loops.load() > 0; });
    EXPECT_FALSE(worker.Finished());
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    EXPECT_FALSE(worker.FatalException());

    auto *running = new TWaitingWorker;
    running->Start();
    WaitUntil([&] { return running->Loops.load() > 0; });
    delete running; // terminates and waits instead of leaving a thread behind
}

TEST_F(ThreadTest, WaitingIsRefusedWhereItCouldNeverEnd)
{
    TCountedWorker never(true);
    EXPECT_THROW(never.WaitFor(), Exception);
    auto *selfFreeing = new TWaitingWorker;
    selfFreeing->SetFreeOnTerminate(true);
    EXPECT_THROW(selfFreeing->WaitFor(), Exception);
    // The refused wait leaves the worker unstarted. The body loops until Terminate, so the object
    // still exists when that call is made and frees itself afterwards.
    selfFreeing->Start();
    selfFreeing->Terminate();
}
