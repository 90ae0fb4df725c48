/*
 * Runs one settlement request: it reads the contracts with the client's own select, looks each one
 * up in the reinstatement register, and records what it meets. The list is read in full before the
 * first write, because the select runs under a read-only guard on the same connection that later
 * takes the progress, problem and log rows. A contract with a problem is logged and the run goes
 * on, while a failed statement raises an exception and ends it before the log header is written.
 * The write methods rely on the session, user and date fields that run sets first.
 */
#include "servers/settlementserver/SettlementRun.h"

#include "servers/common/ServerFaults.h"
#include "servers/common/SqlGuard.h"
#include "servers/common/SqlValues.h"
#include "platform/data/SqlText.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>

#include <optional>

namespace {

// Positions in the request, matching the table in ElementTypes::settlementRequest. The request
// must reach at least element 31, as run indexes it without looking at its size.
constexpr int ContractQuery = 0;
constexpr int SessionNumber = 5;
constexpr int UserCode = 7;
constexpr int SettlementDate = 31;

[[noreturn]] void fail(const QString &what, const QSqlQuery &query)
{
    // When the guard refused the statement, its reason takes the place of the driver's text.
    const std::optional<QString> refusal = SqlGuard::takeRefusal();
    throw Exception(QStringLiteral("%1: %2").arg(what, refusal ? *refusal : query.lastError().text()));
}

int columnOf(const QSqlRecord &record, const QString &name)
{
    const int index = record.indexOf(name);
    if (index < 0)
        throw Exception(QStringLiteral("La consulta de contratos no trae la columna %1.").arg(name.toUpper()));
    return index;
}

} // namespace

SettlementRun::SettlementRun(QSqlDatabase database, const Session &session)
    : m_database(database)
    , m_session(session)
{
}

QString SettlementRun::elapsedText(qint64 milliseconds)
{
    // Whole seconds only; the rest is dropped. For 93784000 ms, 93784 seconds give 1 day, 26 % 24
    // = 2 hours, 1563 % 60 = 3 minutes and 4 seconds: "1D:2H:3M:4S". Days have no upper limit.
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1D:%2H:%3M:%4S")
        .arg(seconds / 86400)
        .arg(seconds / 3600 % 24)
        .arg(seconds / 60 % 60)
        .arg(seconds % 60);
}

SettlementRun::Outcome SettlementRun::run(const QList<Variant> &request)
{
    QElapsedTimer clock;
    clock.start();
    // The wall-clock start goes into the log header, while the elapsed text comes from the timer,
    // which does not depend on the two dates.
    m_started = Now();
    m_sessionId = request[SessionNumber].AsInteger();
    m_userCode = request[UserCode].AsString().trimmed();
    m_settlementDate = request[SettlementDate].AsDate();

    // 1. The contracts of the request.
    const QList<Contract> contracts = readContracts(request[ContractQuery].AsString());

    // 2. The session's progress row at item 0, before any contract: the last row of an
    // earlier run of the same session never shows as this run's.
    Outcome outcome;
    outcome.contracts = int(contracts.size());
    // The first contract's company stands for the whole run in the opening progress row and the
    // log header; the session's company serves when there are no contracts.
    const int company = contracts.isEmpty() ? m_session.company : contracts.first().company;
    writeProgress({company, 0, QString(), QString()}, 0, outcome.contracts,
                  QStringLiteral("Iniciando la liquidación"));

    // 3. Each contract in turn: the progress row first, so the client sees whom the
    // server is on, the time the server spends on it, then what stops its settlement.
    const int paceMs = ServerFaults::paceMs();
    // Items go from 1 to the count, so the last contract shows as item n of n, and item 0 stays
    // reserved for the opening row.
    for (qsizetype i = 0; i < contracts.size(); ++i) {
        writeProgress(contracts[i], int(i + 1), outcome.contracts,
                      QStringLiteral("Liquidando el contrato %1").arg(contracts[i].number));
        if (paceMs > 0)
            QThread::msleep(static_cast<unsigned long>(paceMs));
        // A problem does not stop the loop. With three contracts and one missing from the
        // register, the outcome has 3 contracts, 1 problem and result code 1, and the header is
        // marked "S".
        if (const std::optional<QString> problem = problemOf(contracts[i])) {
            writeProblem(contracts[i].company, *problem);
            ++outcome.problems;
        }
    }
    // An empty list counts as a problem, so a run with nothing to settle answers 1 and not 0.
    if (contracts.isEmpty()) {
        writeProblem(m_session.company, QStringLiteral("No hay contratos activos para liquidar."));
        ++outcome.problems;
    }

    // 4. The session's log, and the answer.
    writeLogHeader(company, outcome.problems > 0);
    outcome.resultCode = outcome.problems > 0 ? 1 : 0;
    outcome.elapsed = elapsedText(clock.elapsed());
    return outcome;
}

QList<SettlementRun::Contract> SettlementRun::readContracts(const QString &statement)
{
    const QStringList statements = SplitSqlStatements(statement);
    // The text must begin with "select" in either case, so a query that opens with a WITH clause
    // is refused even if it only reads.
    if (statements.size() != 1 || !statements.first().trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        throw Exception(QStringLiteral("La consulta de contratos debe ser una sola instrucción SELECT."));

    // The client's query may only read, on the suite's data.
    QList<Contract> contracts;
    // Clears a refusal left by an earlier statement, which fail would otherwise report as the
    // reason for this one.
    SqlGuard::takeRefusal();
    // Holds until the method returns, so the caller's writes come after it. Being declared before
    // the query, it also outlives it.
    const SqlGuardScope readOnly(m_database, SqlGuard::Mode::ReadOnly);
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    if (!query.exec(statements.first()))
        fail(QStringLiteral("No se pudo leer los contratos"), query);
    const QSqlRecord record = query.record();
    // The columns are found by name, so their order in the select is free. They are looked up
    // before the loop, and a missing one is reported even when no row comes back.
    const int company = columnOf(record, QStringLiteral("cod_empr"));
    const int employee = columnOf(record, QStringLiteral("cod_empl"));
    const int number = columnOf(record, QStringLiteral("nro_cont"));
    const int name = columnOf(record, QStringLiteral("nom_empl"));
    const int surname = columnOf(record, QStringLiteral("ape_empl"));
    while (query.next()) {
        // The outer trim removes the joining space when the name or the surname is empty.
        contracts.append({query.value(company).toInt(), query.value(employee).toLongLong(),
                          query.value(number).toString().trimmed(),
                          (query.value(name).toString().trimmed() + QLatin1Char(' ')
                           + query.value(surname).toString().trimmed()).trimmed()});
    }
    return contracts;
}

// Gives the reason a contract cannot be settled, or nothing when its register row has a leaving
// date. Only the first matching row is examined.
std::optional<QString> SettlementRun::problemOf(const Contract &contract)
{
    QSqlQuery query(m_database);
    // The contract number was trimmed when it was read, so the column is trimmed as well; a padded
    // value would not match otherwise.
    query.prepare(QStringLiteral("SELECT FEC_DEJA FROM NM_SENRE WHERE COD_EMPR = ? AND COD_EMPL = ? "
                                 "AND RTRIM(NRO_CONT) = ?"));
    query.addBindValue(contract.company);
    query.addBindValue(contract.employee);
    query.addBindValue(contract.number);
    if (!query.exec())
        fail(QStringLiteral("No se pudo leer el registro de reintegros"), query);
    if (!query.next())
        return QStringLiteral("El contrato %1 del empleado %2 no está en el registro de reintegros.")
            .arg(contract.number)
            .arg(contract.employee);
    if (query.value(0).isNull())
        return QStringLiteral("El contrato %1 del empleado %2 no tiene fecha de dejación.")
            .arg(contract.number)
            .arg(contract.employee);
    return std::nullopt;
}

// INSERT OR REPLACE makes the new row take the place of one with the same key, so a client polling
// the table sees the current step. Item and count are the contract's number and the total.
void SettlementRun::writeProgress(const Contract &contract, int item, int count, const QString &description)
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO GN_RGPRO (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_IPRO, COD_USUA, "
        "COD_PROG, COD_EMPL, NOM_EMPL, NUM_RGPR, NRO_REGI, DES_RGPR) VALUES (?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The audit column takes the first eight characters, "ADMINIST" for "ADMINISTRADOR", while
    // COD_USUA below gets the full code.
    query.addBindValue(m_userCode.left(8));
    query.addBindValue(SqlValues::dateText(Now()));
    query.addBindValue(contract.company);
    query.addBindValue(m_sessionId);
    query.addBindValue(m_userCode);
    query.addBindValue(m_session.programCode);
    query.addBindValue(contract.employee);
    query.addBindValue(contract.name);
    // Values bind by position: the total goes to NUM_RGPR and the item to NRO_REGI, the reverse of
    // the parameter order.
    query.addBindValue(count);
    query.addBindValue(item);
    query.addBindValue(description);
    if (!query.exec())
        fail(QStringLiteral("No se pudo escribir el avance del proceso"), query);
}

// A plain INSERT, unlike the progress and header rows, so each problem of a run adds a row of its
// own.
void SettlementRun::writeProblem(int company, const QString &text)
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral(
        "INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, "
        "FEC_PROC, TXT_ERRO) VALUES (?, ?, 'A', ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(m_userCode.left(8));
    query.addBindValue(SqlValues::dateText(Now()));
    query.addBindValue(company);
    query.addBindValue(m_sessionId);
    query.addBindValue(m_userCode);
    query.addBindValue(m_session.programCode);
    query.addBindValue(SqlValues::dateText(m_settlementDate));
    query.addBindValue(text);
    if (!query.exec())
        fail(QStringLiteral("No se pudo escribir el registro de errores"), query);
}

void SettlementRun::writeLogHeader(int company, bool withErrors)
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO GN_LOGPR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, "
        "COD_PROG, FEC_PROC, HOR_INIC, HOR_FINA, IND_ERRO) VALUES (?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Taken once, so the row's timestamp and its end time are equal.
    const QString now = SqlValues::dateText(Now());
    query.addBindValue(m_userCode.left(8));
    query.addBindValue(now);
    query.addBindValue(company);
    query.addBindValue(m_sessionId);
    query.addBindValue(m_userCode);
    query.addBindValue(m_session.programCode);
    query.addBindValue(SqlValues::dateText(m_settlementDate));
    query.addBindValue(SqlValues::dateText(m_started));
    query.addBindValue(now);
    query.addBindValue(withErrors ? QStringLiteral("S") : QStringLiteral("N"));
    if (!query.exec())
        fail(QStringLiteral("No se pudo escribir el registro del proceso"), query);
}
