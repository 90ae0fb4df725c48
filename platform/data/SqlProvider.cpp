/*
 * Answers a client's request for rows: picks the provider's statement or the permitted client
 * text, runs it in a transaction, reads the whole result and writes it as a packet.
 */
#include "platform/data/SqlProvider.h"

#include "platform/data/DataPacket.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/SqlResultReader.h"
#include "platform/rtl/SysUtils.h"

TSqlProvider::TSqlProvider(const QString &name, const QString &statement, TProviderOptions options)
    : FName(name), FStatement(statement), FOptions(options)
{
}

QString TSqlProvider::GetRecords(const QSqlDatabase &database, const QString &commandText,
                                 const TParams &params) const
{
    QString sql = FStatement;
    if (!commandText.trimmed().isEmpty()) {
        // A blank command text is no change, so it passes without the option.
        if (!(FOptions & poAllowCommandText))
            throw EDatabaseError(QStringLiteral("%1: CommandText changes are not allowed").arg(FName));
        sql = commandText;
    }
    // A provider answers rows. A statement that changes data instead runs inside a
    // transaction that is rolled back, so a client cannot change tables through it.
    QSqlDatabase connection = database;
    // False when no transaction could be started; then neither commit nor rollback is issued here.
    const bool ownTransaction = connection.transaction();
    TDataPacketContent content;
    try {
        QSqlQuery query = TSqlCommand::Execute(connection, sql, params);
        // This is known only after execution, so the throw relies on the handler below to roll
        // back.
        if (!query.isSelect())
            throw EDatabaseError(QStringLiteral("%1: the statement returns no rows").arg(FName));
        content = TSqlResultReader::ReadAll(query);
    } catch (...) {
        if (ownTransaction)
            connection.rollback();
        throw;
    }
    // All rows are already in content, so the packet can be written after the transaction ends.
    if (ownTransaction)
        connection.commit();
    return TDataPacket::Write(content.FieldDefs, content.Records);
}
