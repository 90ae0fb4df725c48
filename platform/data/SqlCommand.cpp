/*
 * Runs one statement with its parameters bound: the named placeholders are parsed out, each name
 * is looked up and converted for the driver, and a failed prepare or execution raises the driver's
 * error text.
 */
#include "platform/data/SqlCommand.h"

#include "platform/data/RecordValue.h"
#include "platform/data/SqlText.h"
#include "platform/rtl/SysUtils.h"

#include <QSqlError>

namespace {

QString ErrorText(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty())
        return driver;
    if (driver.isEmpty())
        return database;
    return database + QLatin1Char(' ') + driver;
}

} // namespace

QVariant TSqlCommand::BindValue(const TParam &param)
{
    const TFieldType type = param.EffectiveDataType();
    // Going through the raw form lets the parameter's type, not the variant's, decide what is
    // bound.
    return QtValueFromRaw(RawFromVariant(param.Value(), type), type);
}

QSqlQuery TSqlCommand::Execute(const QSqlDatabase &database, const QString &sql, const TParams &params)
{
    if (sql.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("SQL statement is empty"));
    const TSqlPlaceholders statement = ParsePlaceholders(sql);
    QSqlQuery query(database);
    // Must be set before the statement is prepared.
    query.setForwardOnly(true);
    if (!query.prepare(statement.Text))
        throw EDatabaseError(ErrorText(query.lastError()));
    // Binding is by position, so the values must follow the order of statement.Names.
    for (const QString &name : statement.Names)
        query.addBindValue(BindValue(params.ParamByName(name)));
    if (!query.exec())
        throw EDatabaseError(ErrorText(query.lastError()));
    return query;
}
