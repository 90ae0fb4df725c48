/*
 * Scans SQL text by position to cut scripts into statements and to turn named markers into
 * positional ones. Both methods ask skipQuoted at each position whether a literal, quoted
 * identifier or comment starts there and step over it whole, so a ";" or ":" is tested only
 * outside them. The text is not checked for validity: an unclosed literal or block comment runs to
 * the end.
 */
#include "servers/common/SqlText.h"

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Position just past the literal, identifier or comment that starts at `i`, or `i`
// itself when none starts there.
qsizetype skipQuoted(const QString &text, qsizetype i)
{
    const qsizetype n = text.size();
    const QChar c = text.at(i);
    // Returns the position after the closing character. For 'a''b' from index 0, the pair at 2 and
    // 3 is stepped over and the quote at 5 closes, which gives 6. Brackets know no doubling: the
    // first "]" closes.
    auto skipTo = [&](QChar close) {
        qsizetype j = i + 1;
        while (j < n) {
            if (text.at(j) == close) {
                // A doubled quote stands for the quote itself.
                if (close != QLatin1Char(']') && j + 1 < n && text.at(j + 1) == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    if (c == QLatin1Char('\''))
        return skipTo(QLatin1Char('\''));
    if (c == QLatin1Char('"'))
        return skipTo(QLatin1Char('"'));
    if (c == QLatin1Char('['))
        return skipTo(QLatin1Char(']'));
    if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
        const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

bool isComment(const QString &text, qsizetype i)
{
    return text.mid(i, 2) == QLatin1String("--") || text.mid(i, 2) == QLatin1String("/*");
}

// True when the statement holds something besides blanks and comments.
bool hasContent(const QString &statement)
{
    qsizetype i = 0;
    while (i < statement.size()) {
        if (statement.at(i).isSpace()) {
            ++i;
        } else if (isComment(statement, i)) {
            i = skipQuoted(statement, i);
        } else {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList SqlText::splitStatements(const QString &script)
{
    QStringList statements;
    qsizetype start = 0;
    qsizetype i = 0;
    auto take = [&](qsizetype end) {
        const QString statement = script.mid(start, end - start);
        if (hasContent(statement))
            statements.append(statement.trimmed());
    };
    while (i < script.size()) {
        const qsizetype skipped = skipQuoted(script, i);
        if (skipped != i) {
            i = skipped;
        } else if (script.at(i) == QLatin1Char(';')) {
            take(i);
            // The next statement starts after the ";", which belongs to neither side.
            start = ++i;
        } else {
            ++i;
        }
    }
    // The last statement needs no ";". Blanks left after a final one are dropped by hasContent.
    take(script.size());
    return statements;
}

SqlText::Positional SqlText::positional(const QString &statement)
{
    Positional result;
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipQuoted(statement, i);
        if (skipped != i) {
            // Literals and comments are copied unchanged, so a ":NAME" inside them does not become
            // a parameter.
            result.text += statement.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = statement.at(i);
        // A marker needs a letter or underscore after the colon and no colon before it, so "a::b"
        // and ":1" stay as they are.
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(statement.at(i + 1))
            && (i == 0 || statement.at(i - 1) != QLatin1Char(':'))) {
            qsizetype end = i + 1;
            while (end < n && isNamePart(statement.at(end)))
                ++end;
            result.parameters.append(statement.mid(i + 1, end - i - 1));
            // "A = :X OR B = :X" becomes "A = ? OR B = ?" with the parameters X and X, so the
            // value is bound twice.
            result.text += QLatin1Char('?');
            i = end;
            continue;
        }
        // A "?" already in the text takes a place in the list too; without it, later names would
        // shift against their markers.
        if (c == QLatin1Char('?'))
            result.parameters.append(QString());
        result.text += c;
        ++i;
    }
    return result;
}
