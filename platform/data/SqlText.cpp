/*
 * Scans SQL text character by character to choose a database kind, resolve conditional fragments,
 * replace named parameters and split scripts. The scanners share small helpers that measure a
 * quoted text or comment from its first character, so that a caller can copy or skip it whole.
 * Fragments are handled separately from parameters and statements: their scan honours only quotes,
 * while the other two also step over bracketed names and comments. No state outlives a call.
 */
#include "platform/data/SqlText.h"

#include "platform/rtl/SysUtils.h"

#include <vector>

TSqlKind SqlKindOfDriver(const QString &driverName)
{
    const QString name = driverName.trimmed();
    if (name.compare(QLatin1String("MSSQL"), Qt::CaseInsensitive) == 0)
        return TSqlKind::MSSQL;
    if (name.compare(QLatin1String("ORA"), Qt::CaseInsensitive) == 0)
        return TSqlKind::Oracle;
    if (name.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return TSqlKind::SQLite;
    return TSqlKind::Other;
}

namespace {

bool IsQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Length of the quoted text starting at pos, its quotes included: a literal ('...'),
// a quoted name ("..." or [...]). A doubled closing character stands for itself
// ('it''s', [a]]b]). Unclosed, it runs to the end of the text.
qsizetype QuotedLength(const QString &sql, qsizetype pos)
{
    const QChar open = sql.at(pos);
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    qsizetype i = pos + 1;
    while (i < sql.size()) {
        if (sql.at(i) == close) {
            if (i + 1 < sql.size() && sql.at(i + 1) == close) {
                i += 2;
                continue;
            }
            return i - pos + 1;
        }
        ++i;
    }
    return sql.size() - pos;
}

// Length of the comment starting at pos ("-- ..." to the end of its line, the line
// break not included; "/* ... */"), 0 when none starts there.
qsizetype CommentLength(const QString &sql, qsizetype pos)
{
    const QStringView rest = QStringView(sql).mid(pos);
    if (rest.startsWith(QLatin1String("--"))) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), pos);
        return (end < 0 ? sql.size() : end) - pos;
    }
    if (rest.startsWith(QLatin1String("/*"))) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), pos + 2);
        return (end < 0 ? sql.size() : end + 2) - pos;
    }
    return 0;
}

// Length of the text at pos that the database reads as one piece in which nothing is
// SQL (a literal, a quoted name, a comment), 0 when none starts there.
qsizetype OpaqueLength(const QString &sql, qsizetype pos)
{
    const QChar c = sql.at(pos);
    if (IsQuote(c) || c == QLatin1Char('['))
        return QuotedLength(sql, pos);
    return CommentLength(sql, pos);
}

// An unknown name matches nothing, not even Other, so a fragment with a misspelled kind is dropped
// on every database. Falling back to SqlKindOfDriver would instead keep it for Other.
bool KindMatches(QStringView name, TSqlKind kind)
{
    const QString trimmed = name.trimmed().toString();
    if (trimmed.compare(QLatin1String("MSSQL"), Qt::CaseInsensitive) == 0)
        return kind == TSqlKind::MSSQL;
    if (trimmed.compare(QLatin1String("ORA"), Qt::CaseInsensitive) == 0)
        return kind == TSqlKind::Oracle;
    if (trimmed.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return kind == TSqlKind::SQLite;
    return false;
}

} // namespace

QString ExpandConditionalFragments(const QString &sql, TSqlKind kind)
{
    if (!sql.contains(QLatin1Char('{')))
        return sql;
    QString result;
    result.reserve(sql.size());
    // Only the innermost entry needs checking, because a fragment opened inside a dropped one is
    // itself stored as dropped. For MSSQL, "{IF ORA}a{IF MSSQL}b{fi}c{fi}" pushes false twice and
    // yields nothing.
    std::vector<bool> open; // whether each open fragment keeps its text
    auto keeping = [&open] { return open.empty() || open.back(); };
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        // Quotes are stepped over even in dropped text, so a marker inside a literal never opens
        // or closes a fragment. Comments and bracketed names get no such treatment: markers in
        // them still count.
        if (IsQuote(c)) {
            const qsizetype length = QuotedLength(sql, i);
            if (keeping())
                result += QStringView(sql).mid(i, length);
            i += length;
            continue;
        }
        if (c == QLatin1Char('{')) {
            const QStringView rest = QStringView(sql).mid(i);
            if (rest.startsWith(QLatin1String("{IF "), Qt::CaseInsensitive)) {
                const qsizetype close = sql.indexOf(QLatin1Char('}'), i);
                if (close < 0)
                    throw EDatabaseError(QStringLiteral("Unterminated {IF} in SQL text"));
                // The name lies between the four characters of "{IF " and the brace: for "{IF
                // ORA}" at 0 the brace is at 7, leaving three characters from 4.
                const bool keeps = keeping() && KindMatches(QStringView(sql).mid(i + 4, close - i - 4), kind);
                open.push_back(keeps);
                i = close + 1;
                continue;
            }
            if (rest.startsWith(QLatin1String("{fi}"), Qt::CaseInsensitive)) {
                if (open.empty())
                    throw EDatabaseError(QStringLiteral("{fi} without {IF} in SQL text"));
                open.pop_back();
                i += 4;
                continue;
            }
        }
        // A brace that starts neither marker arrives here too and is copied like other text.
        if (keeping())
            result += c;
        ++i;
    }
    if (!open.empty())
        throw EDatabaseError(QStringLiteral("Missing {fi} in SQL text"));
    return result;
}

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

TSqlPlaceholders ParsePlaceholders(const QString &sql)
{
    TSqlPlaceholders result;
    result.Text.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        // Quoted texts and comments are copied before colons are looked at, so '10:30' yields no
        // parameter.
        if (const qsizetype opaque = OpaqueLength(sql, i)) {
            result.Text += QStringView(sql).mid(i, opaque);
            i += opaque;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == QLatin1Char(':')) {
            // Both characters are consumed together; otherwise the second colon of "x::int" would
            // start a parameter called int.
            if (i + 1 < n && (sql.at(i + 1) == QLatin1Char(':') || sql.at(i + 1) == QLatin1Char('='))) {
                result.Text += QStringView(sql).mid(i, 2);
                i += 2;
                continue;
            }
            if (i + 1 < n && IsNameStart(sql.at(i + 1))) {
                qsizetype end = i + 1;
                while (end < n && IsNamePart(sql.at(end)))
                    ++end;
                // The name is stored without its colon. "a = :ID OR b = :ID" becomes "a = ? OR b =
                // ?" with the names ID, ID, so the n-th name belongs to the n-th marker generated
                // here. A colon before a digit stays as text.
                result.Names << sql.mid(i + 1, end - i - 1);
                result.Text += QLatin1Char('?');
                i = end;
                continue;
            }
        }
        result.Text += c;
        ++i;
    }
    return result;
}

namespace {

// True when the statement holds something besides blanks and comments.
bool HasContent(const QString &statement)
{
    qsizetype i = 0;
    while (i < statement.size()) {
        if (statement.at(i).isSpace())
            ++i;
        else if (const qsizetype comment = CommentLength(statement, i))
            i += comment;
        else
            return true;
    }
    return false;
}

} // namespace

QStringList SplitSqlStatements(const QString &script)
{
    QStringList statements;
    qsizetype start = 0;
    // Takes the text from start up to, but not including, end. Comments inside a statement with
    // other content are kept.
    auto take = [&](qsizetype end) {
        const QString statement = script.mid(start, end - start);
        if (HasContent(statement))
            statements.append(statement.trimmed());
    };
    qsizetype i = 0;
    while (i < script.size()) {
        if (const qsizetype opaque = OpaqueLength(script, i)) {
            i += opaque;
        } else if (script.at(i) == QLatin1Char(';')) {
            take(i);
            // The next statement begins past the semicolon. In "A;;B" the empty piece between the
            // two is dropped by HasContent.
            start = ++i;
        } else {
            ++i;
        }
    }
    // The last statement needs no closing semicolon.
    take(script.size());
    return statements;
}
