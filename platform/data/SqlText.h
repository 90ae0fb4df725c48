#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QStringList>

// The database kinds whose statements may differ.
enum class TSqlKind { Other, MSSQL, Oracle, SQLite };

// The kind a connection's driver name stands for ("MSSQL", "ORA", "SQLite"; letter
// case ignored); any other name is Other.
PLATFORM_API TSqlKind SqlKindOfDriver(const QString &driverName);

// The conditional fragments of a statement: "{IF MSSQL}" text "{fi}" keeps text on SQL
// Server and drops it elsewhere; likewise "{IF ORA}" (Oracle) and "{IF SQLite}".
// Fragments nest; the markers never remain. Texts in quotes are left alone. A fragment
// without its "{fi}", or a "{fi}" without a fragment, raises EDatabaseError.
PLATFORM_API QString ExpandConditionalFragments(const QString &sql, TSqlKind kind);

// How the database reads a text: literals ('it''s'), quoted names ("A" and [A], a
// doubled closing character standing for itself: [a]]b]) and comments (-- to the end
// of the line, /* */) are single pieces in which nothing is SQL.

// A statement with its named parameters (":NAME", the name a letter or "_" followed
// by letters, digits, "_", "$" and "#") turned into positional markers ("?"), and the
// names in the order they stand (a name used twice appears twice). Colons inside
// quotes or comments, "::" and ":=" are not parameters; a "?" of the text stays as it
// is and names no parameter.
struct PLATFORM_API TSqlPlaceholders
{
    QString Text;
    QStringList Names;
};

PLATFORM_API TSqlPlaceholders ParsePlaceholders(const QString &sql);

// The statements of a script, split at each ";" outside literals, quoted names and
// comments, each trimmed; statements that hold only blanks and comments are dropped.
PLATFORM_API QStringList SplitSqlStatements(const QString &script);
