#pragma once

#include <QString>
#include <QStringList>

// Reading SQL text the way the database does: string literals, quoted identifiers and
// comments are skipped, so a ";" or a ":NAME" inside them is plain text.
class SqlText
{
public:
    // A statement whose parameter markers are all positional ("?"), with the names
    // of the markers in the order they stand (an empty name for a "?" of the text).
    struct Positional
    {
        QString text;
        QStringList parameters;
    };

    // The statements of a script, split at each ";" outside literals and comments;
    // statements that hold only blanks and comments are dropped.
    static QStringList splitStatements(const QString &script);

    // Every ":NAME" marker of the statement becomes "?", one per occurrence, so values
    // bind in the order in which the markers stand.
    static Positional positional(const QString &statement);
};
