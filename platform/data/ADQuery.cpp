/*
 * Runs a query's SQL on its connection and turns edited rows back into INSERT, UPDATE and DELETE
 * statements. Opening sends the joined lines with their parameters and reads the whole result into
 * the data set's records. A posted or deleted row becomes a TChange with its old and new values,
 * which goes to SendChange at once or, with cached updates, waits in FChanges until ApplyUpdates.
 * Both ways build the same statement from the field flags, and CheckConnection guards each path
 * that reaches the database.
 */
#include "platform/data/ADQuery.h"

#include "platform/data/ADConnection.h"
#include "platform/data/Field.h"
#include "platform/data/SqlResultReader.h"
#include "platform/data/SqlText.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

TADQuery::TADQuery(TComponent *owner) : TDataSet(owner) {}

TADQuery::~TADQuery()
{
    // Closing here lets the virtual CloseCursor still resolve to this class; in the base
    // destructor it no longer would.
    Close();
}

void TADQuery::SetConnection(TADConnection *connection)
{
    if (connection == FConnection)
        return;
    Close();
    FConnection = connection;
}

QString TADQuery::StatementText() const
{
    return FSQL.Items().join(QLatin1Char('\n'));
}

TParams &TADQuery::Params()
{
    // The list is rebuilt only when the lines differ from those last parsed, so values set between
    // calls survive. FParamsSeen is a copy, which catches edits made directly through SQL().
    if (!(FSQL == FParamsSeen)) {
        FParamsSeen = FSQL;
        FParams.Rebuild(ParsePlaceholders(StatementText()).Names);
    }
    return FParams;
}

TADConnection &TADQuery::CheckConnection() const
{
    if (!FConnection)
        DatabaseError(QStringLiteral("Connection is not defined"));
    return *FConnection;
}

void TADQuery::OpenCursor()
{
    TADConnection &connection = CheckConnection();
    QSqlQuery query = connection.Execute(StatementText(), Params());
    // This is checked after execution, so a statement without a result set has already taken
    // effect when the error is raised.
    if (!query.isSelect())
        DatabaseError(QStringLiteral("the statement returns no result set"));
    TDataPacketContent content = TSqlResultReader::ReadAll(query);
    FieldDefs() = std::move(content.FieldDefs);
    SetRecords(std::move(content.Records));
}

void TADQuery::CloseCursor()
{
    // The change log belongs to the rows: it goes with them.
    FChanges.clear();
}

void TADQuery::ExecSQL()
{
    TADConnection &connection = CheckConnection();
    QSqlQuery query = connection.Execute(StatementText(), Params());
    FRowsAffected = query.numRowsAffected();
}

void TADQuery::SetCachedUpdates(bool value)
{
    if (value == FCachedUpdates)
        return;
    if (!value && !FChanges.empty())
        DatabaseError(QStringLiteral("cached updates cannot be turned off while changes are pending"));
    FCachedUpdates = value;
}

QString TADQuery::TableName() const
{
    if (!FUpdateTableName.isEmpty())
        return FUpdateTableName;
    // The first FROM followed by a plain name decides: "SELECT * FROM dbo.Orders o" gives
    // "dbo.Orders". A quoted or bracketed name does not match, so such a query needs
    // UpdateTableName.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][\\w.$#]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(StatementText());
    if (!match.hasMatch())
        DatabaseError(QStringLiteral("cannot tell the table to update"));
    return match.captured(1);
}

void TADQuery::InternalPost(TRecord &record, bool inserting, int recordIndex)
{
    // The stored row must still hold the old values at this point: SendChange compares them with
    // the new ones and finds the row by them.
    TChange change{inserting ? TChangeKind::Insert : TChangeKind::Modify,
                   inserting ? TRecord() : Records()[size_t(recordIndex)], record};
    if (FCachedUpdates) {
        FChanges.push_back(std::move(change));
        return;
    }
    SendChange(change);
}

void TADQuery::InternalDelete(int recordIndex)
{
    TChange change{TChangeKind::Delete, Records()[size_t(recordIndex)], TRecord()};
    if (FCachedUpdates) {
        FChanges.push_back(std::move(change));
        return;
    }
    SendChange(change);
}

int TADQuery::ApplyUpdates(int maxErrors)
{
    // Checked before the loop, so a missing connection raises instead of being counted as a
    // failure of each change.
    CheckConnection();
    FApplyError.clear();
    int errors = 0;
    for (TChange &change : FChanges) {
        if (change.sent)
            continue;
        try {
            SendChange(change);
            change.sent = true;
        } catch (const Exception &error) {
            if (errors == 0)
                FApplyError = error.Message();
            ++errors;
            // With maxErrors 0 the first failure stops the loop; with 1 the second does, and 2 is
            // returned. Changes after the stop are not tried and stay unsent.
            if (maxErrors >= 0 && errors > maxErrors)
                break;
        }
    }
    return errors;
}

void TADQuery::SendChange(const TChange &change)
{
    TADConnection &connection = CheckConnection();
    const QString table = TableName();
    TParams params;
    QStringList columns, values, where;
    auto addParam = [&params](const TField *field, const QVariant &raw) {
        // The name comes from the count before the parameter is added, so names run P0, P1 and so
        // on without repeats.
        const QString name = QStringLiteral("P%1").arg(params.Count());
        TParam &param = params.CreateParam(field->DataType(), name, ptInput);
        param.SetValue(VariantFromRaw(raw, field->DataType()));
        return QLatin1Char(':') + name;
    };
    if (change.kind != TChangeKind::Delete) {
        for (int i = 0; i < FieldCount(); ++i) {
            const TField *field = Fields(i);
            if (!(field->ProviderFlags() & pfInUpdate) || field->AutoGenerateValue() == arAutoInc)
                continue;
            // FieldNo counts from 1 and the record's values from 0. Unchanged columns are left out
            // of an update.
            if (change.kind == TChangeKind::Modify
                && change.oldValues[size_t(field->FieldNo() - 1)] == change.newValues[size_t(field->FieldNo() - 1)])
                continue;
            columns << field->FieldName();
            values << addParam(field, change.newValues[size_t(field->FieldNo() - 1)]);
        }
    }
    if (change.kind != TChangeKind::Insert) {
        // One key field is enough to switch the WHERE to key fields alone; without a key, blobs
        // are left out of the comparison.
        bool anyKey = false;
        for (int i = 0; i < FieldCount(); ++i)
            anyKey = anyKey || (Fields(i)->ProviderFlags() & pfInKey);
        for (int i = 0; i < FieldCount(); ++i) {
            const TField *field = Fields(i);
            const bool inWhere = anyKey ? (field->ProviderFlags() & pfInKey) != 0
                                        : ((field->ProviderFlags() & pfInWhere) && !field->IsBlob());
            if (!inWhere)
                continue;
            // An invalid variant stands for null, and in SQL "= NULL" matches no row, hence IS
            // NULL.
            const QVariant &old = change.oldValues[size_t(field->FieldNo() - 1)];
            where << (old.isValid() ? field->FieldName() + QStringLiteral(" = ") + addParam(field, old)
                                    : field->FieldName() + QStringLiteral(" IS NULL"));
        }
        if (where.isEmpty())
            DatabaseError(QStringLiteral("no field identifies the record to change"));
    }
    QString sql;
    switch (change.kind) {
    case TChangeKind::Insert:
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")),
                                                                     values.join(QStringLiteral(", ")));
        break;
    case TChangeKind::Modify: {
        // Nothing writable changed, so no statement is sent and the change counts as done.
        if (columns.isEmpty())
            return;
        QStringList assignments;
        for (int i = 0; i < columns.size(); ++i)
            assignments << columns.at(i) + QStringLiteral(" = ") + values.at(i);
        // SET values are numbered before the WHERE: changing A and B in a row with key ID gives
        // "UPDATE T SET A = :P0, B = :P1 WHERE ID = :P2".
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(table, assignments.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
        break;
    }
    case TChangeKind::Delete:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
        break;
    }
    QSqlQuery query = connection.Execute(sql, params);
    // Zero rows means that no row matches the old values any more, for example after another user
    // deleted it; raising keeps ApplyUpdates from marking the change as sent. An unknown count of
    // -1 passes.
    if (change.kind != TChangeKind::Insert && query.numRowsAffected() == 0)
        DatabaseError(QStringLiteral("the record to change was not found in %1").arg(table));
}
