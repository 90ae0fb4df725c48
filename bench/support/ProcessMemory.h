#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>

#include <functional>
#include <memory>

#include <malloc.h>

// The process's resident memory as Linux counts it, in bytes: now and at its peak since
// the peak was last reset.
struct ProcessMemory
{
    qint64 Resident = 0;
    qint64 Peak = 0;

    static ProcessMemory Now()
    {
        ProcessMemory memory;
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return memory;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                memory.Resident = Kilobytes(line) * 1024;
            else if (line.startsWith("VmHWM:"))
                memory.Peak = Kilobytes(line) * 1024;
        }
        return memory;
    }

    // Starts a new peak at the present resident size.
    static void ResetPeak()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
    }

private:
    static qint64 Kilobytes(const QByteArray &line)
    {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    }
};

// Runs `work` once outside the timed loop and reports, in MB above what the process held
// before it, the peak it reached ("peak_MB") and what it still holds while its result
// lives ("held_MB"). The result is let go of before the timed loop starts.
inline void ReportMemoryOf(benchmark::State &state, const std::function<std::shared_ptr<void>()> &work)
{
    // Memory an earlier case freed but the allocator kept would otherwise serve this one.
    malloc_trim(0);
    ProcessMemory::ResetPeak();
    const ProcessMemory before = ProcessMemory::Now();
    std::shared_ptr<void> result = work();
    const ProcessMemory after = ProcessMemory::Now();
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["peak_MB"] = double(after.Peak - before.Resident) / MB;
    state.counters["held_MB"] = double(after.Resident - before.Resident) / MB;
}
