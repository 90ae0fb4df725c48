// Long date formats: FormatDateTime of "h " repeated, alone and with an am/pm marker
// at the end (every hour then depends on what follows it), against a plain loop that
// writes the same text (Qt's own QTime::toString is no baseline here: it grows with
// the square of such a format). Every case reports the CPU time of all threads.

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QTime>

#include <benchmark/benchmark.h>

namespace {

const TDateTime Moment = EncodeDate(2026, 4, 1) + EncodeTime(14, 5, 9, 7);

void FormatHours(benchmark::State &state, const QString &tail)
{
    const QString format = QStringLiteral("h ").repeated(int(state.range(0))) + tail;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatDateTime(format, Moment));
    state.SetComplexityN(state.range(0));
}

void FormatDateTimeHours(benchmark::State &state)
{
    FormatHours(state, QString());
}

void FormatDateTimeHoursBeforeAmPm(benchmark::State &state)
{
    FormatHours(state, QStringLiteral("am/pm"));
}

// The floor: the same text written by a loop that knows the format beforehand.
void PlainLoopHours(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QString text;
        for (int i = 0; i < count; ++i) {
            text += QString::number(14);
            text += QLatin1Char(' ');
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(FormatDateTimeHours)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(FormatDateTimeHoursBeforeAmPm)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PlainLoopHours)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->UseRealTime()->MeasureProcessCPUTime();
