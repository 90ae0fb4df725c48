// Transactions of a database connection, in each dialect's own words.

#include "platform/data/ADConnection.h"

#include "platform/rtl/SysUtils.h"

namespace {

QString BeginText(TSqlKind kind)
{
    switch (kind) {
    case TSqlKind::SQLite:
        return QStringLiteral("BEGIN IMMEDIATE");
    case TSqlKind::MSSQL:
        return QStringLiteral("BEGIN TRANSACTION");
    case TSqlKind::Oracle:
    case TSqlKind::Other:
        break;
    }
    return QString();
}

} // namespace

void TADConnection::StartTransaction()
{
    if (FInTransaction)
        throw EDatabaseError(QStringLiteral("%1: a transaction is already active").arg(Name()));
    const QString begin = BeginText(Kind());
    if (!begin.isEmpty())
        ExecSQL(begin);
    else
        SetConnected(true);
    FInTransaction = true;
}

void TADConnection::Commit()
{
    if (!FInTransaction)
        throw EDatabaseError(QStringLiteral("%1: no transaction is active").arg(Name()));
    ExecSQL(QStringLiteral("COMMIT"));
    FInTransaction = false;
}

void TADConnection::Rollback()
{
    if (!FInTransaction)
        throw EDatabaseError(QStringLiteral("%1: no transaction is active").arg(Name()));
    // The transaction is over whatever the server answers: a connection whose rollback
    // failed has lost it already.
    FInTransaction = false;
    ExecSQL(QStringLiteral("ROLLBACK"));
}
