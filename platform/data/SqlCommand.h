#pragma once

#include "platform/data/Params.h"
#include "platform/rtl/PlatformExport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// One statement run on a database connection with its named parameters bound as
// values: a parameter's text never becomes part of the statement. Every ":NAME" of the
// statement must have a parameter of that name (letter case ignored); a parameter
// without a value binds as NULL.
class PLATFORM_API TSqlCommand
{
public:
    // Prepares, binds and executes; raises EDatabaseError with the database's message
    // on failure. The query is forward-only, positioned before its first row.
    static QSqlQuery Execute(const QSqlDatabase &database, const QString &sql, const TParams &params);
    // The value a parameter binds as, by its data type (by its value's type when it
    // has none).
    static QVariant BindValue(const TParam &param);
};
