/*
 * Checks that exception kinds are caught apart and that Sleep waits long enough while staying
 * idle. The sleep test compares two clocks, the steady one for elapsed time and the thread's CPU
 * clock for work done.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(ExceptionTest, KindsStayApartAndCarryTheirMessage)
{
    try {
        throw EVariantError(QStringLiteral("Could not convert variant"));
    } catch (const EConvertError &) {
        FAIL() << "a variant error is no conversion error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not convert variant"));
        EXPECT_STREQ(e.what(), "Could not convert variant");
    }
}

#include <chrono>
#include <ctime>

namespace {

// Counts the calling thread's CPU time alone, so work on other threads does not disturb the limit.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

} // namespace

TEST(SleepTest, WaitsAtLeastTheTimeAskedWithoutSpinning)
{
    // Zero must return as well, without an error.
    for (unsigned ms : {0u, 1u, 120u}) {
        const double cpuBefore = ThreadCpuMs();
        const auto before = std::chrono::steady_clock::now();
        Sleep(ms);
        const auto waited = std::chrono::steady_clock::now() - before;
        EXPECT_GE(waited, std::chrono::milliseconds(ms)) << ms;
        // An idle wait: a loop that polled the clock would burn the whole interval.
        EXPECT_LT(ThreadCpuMs() - cpuBefore, 20.0) << ms;
    }
}
