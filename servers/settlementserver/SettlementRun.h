#pragma once

#include "platform/oleauto/Variant.h"
#include "platform/rtl/DateUtils.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// One settlement request as the settlement server carries it out here: the session's
// progress row (GN_RGPRO) starts at item 0, then the contracts the request's query
// selects are taken one by one, each leaving the progress row of the session and, where the contract cannot be settled, a row of the
// session's error log (GN_DLOGE). The settlement arithmetic itself is not this
// server's business.
class SettlementRun
{
public:
    // Who runs it: the values of the session's login.
    struct Session
    {
        int company = 0;
        QString userCode;
        QString programCode;
    };

    struct Outcome
    {
        int resultCode = 0;     // 0 settled, 1 problems were logged
        int contracts = 0;
        int problems = 0;
        QString elapsed;        // "0D:0H:0M:2S"
    };

    SettlementRun(QSqlDatabase database, const Session &session);

    // `request` is the 33 elements, their types already checked. Raises Exception in
    // the server's words when the contracts cannot be read or a row cannot be written.
    Outcome run(const QList<Variant> &request);

    static QString elapsedText(qint64 milliseconds);

private:
    struct Contract
    {
        int company = 0;
        qint64 employee = 0;
        QString number;
        QString name;
    };

    QList<Contract> readContracts(const QString &statement);
    std::optional<QString> problemOf(const Contract &contract);
    void writeProgress(const Contract &contract, int item, int count, const QString &description);
    void writeProblem(int company, const QString &text);
    void writeLogHeader(int company, bool withErrors);

    QSqlDatabase m_database;
    Session m_session;
    int m_sessionId = 0;
    QString m_userCode;
    TDateTime m_settlementDate = 0.0;
    TDateTime m_started = 0.0;
};
