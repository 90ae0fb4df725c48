/*
 * Checks two pieces of process-wide state that the servers share: the settlement pace, which comes
 * from an environment variable until a setter overrides it, and the one observer of the call log.
 * Since both outlive a test, the tests end by unsetting the variable and emptying the observer.
 */
#include "servers/common/ServerCallLog.h"
#include "servers/common/ServerFaults.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

TEST(ServerFaults, ThePaceComesFromTheEnvironmentUntilATestSetsItsOwn)
{
    struct Case
    {
        const char *environment;
        int paceMs;
    };
    const Case cases[] = {
        {nullptr, 0}, {"250", 250}, {" 40 ", 40}, {"0", 0}, {"-5", 0}, {"rápido", 0}, {"", 0},
    };
    // A null environment leaves the variable unset, while "" sets it to nothing; both give 0.
    // Blanks around a number are ignored, and negative or non-numeric text counts as 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.environment ? c.environment : "(unset)");
        if (c.environment)
            qputenv("REINPAY_SETTLEMENT_PACE_MS", c.environment);
        else
            qunsetenv("REINPAY_SETTLEMENT_PACE_MS");
        EXPECT_EQ(ServerFaults::paceMs(), c.paceMs);
    }

    qputenv("REINPAY_SETTLEMENT_PACE_MS", "250");
    ServerFaults::setPaceMs(30);
    EXPECT_EQ(ServerFaults::paceMs(), 30);
    // A negative pace becomes 0 and still overrides the variable; falling back would give 250
    // here.
    ServerFaults::setPaceMs(-1);
    EXPECT_EQ(ServerFaults::paceMs(), 0);
    ServerFaults::clearAll();
    EXPECT_EQ(ServerFaults::paceMs(), 250) << "clearing the faults gives the environment's pace back";
    qunsetenv("REINPAY_SETTLEMENT_PACE_MS");
}

ServerCallRecord recordOf(const QString &method)
{
    ServerCallRecord record;
    record.server = QStringLiteral("VReinpay.VReinpayDmr");
    record.method = method;
    return record;
}

TEST(ServerCallLog, OneObserverHearsEveryRecordUntilItIsCleared)
{
    QStringList heard;
    // The lambda holds a reference to the local list, so the observer has to be emptied before the
    // test returns.
    ServerCallLog::setObserver([&heard](const ServerCallRecord &record) { heard.append(record.method); });
    ServerCallLog::notify(recordOf(QStringLiteral("DiviPol")));
    // This replaces the first observer; had both stayed, the list would also hold "EjecutarSQL" as
    // written.
    ServerCallLog::setObserver([&heard](const ServerCallRecord &record) { heard.append(record.method.toUpper()); });
    ServerCallLog::notify(recordOf(QStringLiteral("EjecutarSQL")));
    ServerCallLog::setObserver({});
    ServerCallLog::notify(recordOf(QStringLiteral("BuscarFechaServidor")));
    EXPECT_EQ(heard, QStringList({QStringLiteral("DiviPol"), QStringLiteral("EJECUTARSQL")}));
}

} // namespace
