/*
 * Keeps a list of texts and converts it to and from its two text forms. Access by index goes
 * through CheckIndex(), which raises EListError before the QStringList is touched. SetText() and
 * SetCommaText() empty the list first and then scan the text once from left to right. CommaText()
 * quotes what SetCommaText() would otherwise split, so the two must agree on what counts as a
 * blank.
 */
#include "platform/rtl/Classes.h"

#include "platform/rtl/SysUtils.h"

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

// The text of a quoted item starting at the quote `i`; "" inside stands for one quote.
// Returns the index just after the closing quote (or the end of an unclosed item).
int ReadQuoted(const QString &text, int i, QString &item)
{
    ++i;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('"')) {
            // A doubled quote is tested before a closing one, so "a""b" reads as a"b and does not
            // end after the a.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                item += QLatin1Char('"');
                i += 2;
                continue;
            }
            return i + 1;
        }
        item += text.at(i++);
    }
    return i;
}

bool NeedsQuotes(const QString &item)
{
    for (const QChar c : item) {
        if (IsBlank(c) || c == QLatin1Char(',') || c == QLatin1Char('"'))
            return true;
    }
    return false;
}

} // namespace

void TStringList::CheckIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TStringList::Add(const QString &item)
{
    FItems.append(item);
    return Count() - 1;
}

void TStringList::Insert(int index, const QString &item)
{
    // One more position than there are items is allowed: inserting at Count() appends.
    CheckIndex(index, Count() + 1);
    FItems.insert(index, item);
}

void TStringList::Delete(int index)
{
    CheckIndex(index, Count());
    FItems.removeAt(index);
}

const QString &TStringList::Strings(int index) const
{
    CheckIndex(index, Count());
    return FItems.at(index);
}

void TStringList::SetStrings(int index, const QString &item)
{
    CheckIndex(index, Count());
    FItems[index] = item;
}

int TStringList::IndexOf(const QString &item) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FItems.at(i).compare(item, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Text() const
{
    QString text;
    for (const QString &item : FItems)
        text += item + QLatin1Char('\n');
    return text;
}

void TStringList::SetText(const QString &text)
{
    FItems.clear();
    int start = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        FItems.append(text.mid(start, i - start));
        // CR LF is stepped over as one break; taken singly it would add an empty item between two
        // lines.
        i += c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
        start = i;
    }
    // Only a last line without a break is left over here. "a\n" gives one item and "a\n\nb" gives
    // three, the middle one empty.
    if (start < text.size())
        FItems.append(text.mid(start));
}

QString TStringList::CommaText() const
{
    // A list of one empty item must not read back as an empty list.
    if (Count() == 1 && FItems.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    for (const QString &item : FItems) {
        if (NeedsQuotes(item)) {
            QString quoted = item;
            // Inner quotes are doubled before the outer ones are added, as ReadQuoted() expects:
            // a"b becomes "a""b".
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            parts << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

void TStringList::SetCommaText(const QString &text)
{
    FItems.clear();
    const int n = text.size();
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            i = ReadQuoted(text, i, item);
        } else {
            // At a comma this takes nothing, so a,,b yields an empty middle item; the comma is
            // then consumed below, which keeps the loop moving.
            const int start = i;
            while (i < n && !IsBlank(text.at(i)) && text.at(i) != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        FItems.append(item);
        skipBlanks();
        if (i < n && text.at(i) == QLatin1Char(',')) {
            // A comma at the very end still closes an (empty) last item.
            if (i + 1 == n)
                FItems.append(QString());
            // Blanks around a comma belong to the separator, so "a , b" gives two items, and so
            // does "a b".
            ++i;
            skipBlanks();
        }
    }
}
