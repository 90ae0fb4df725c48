#include "platform/report/HtmlText.h"

#include <QColor>
#include <QStringView>
#include <QTextCharFormat>

#include <algorithm>

namespace {

// The inline state of the characters being read; nesting is counted so that a
// closing tag without its opening one changes nothing.
struct InlineState
{
    int Bold = 0;
    int Italic = 0;
    int Underline = 0;
    int StrikeOut = 0;
    QList<QColor> Colors;

    bool IsPlain() const
    {
        return Bold == 0 && Italic == 0 && Underline == 0 && StrikeOut == 0 && Colors.isEmpty();
    }

    bool operator==(const InlineState &other) const
    {
        return (Bold > 0) == (other.Bold > 0) && (Italic > 0) == (other.Italic > 0)
               && (Underline > 0) == (other.Underline > 0)
               && (StrikeOut > 0) == (other.StrikeOut > 0)
               && (Colors.isEmpty() ? QColor() : Colors.last())
                      == (other.Colors.isEmpty() ? QColor() : other.Colors.last());
    }

    QTextCharFormat Format() const
    {
        QTextCharFormat format;
        if (Bold > 0)
            format.setFontWeight(QFont::Bold);
        if (Italic > 0)
            format.setFontItalic(true);
        if (Underline > 0)
            format.setFontUnderline(true);
        if (StrikeOut > 0)
            format.setFontStrikeOut(true);
        if (!Colors.isEmpty())
            format.setForeground(Colors.last());
        return format;
    }
};

struct Tag
{
    QString Name;
    bool Closing = false;
    QString Color;
    int Length = 0; // characters from "<" to ">" inclusive
};

bool IsAllowedTag(const QString &name)
{
    static const QStringList allowed{QStringLiteral("b"), QStringLiteral("strong"),
                                     QStringLiteral("i"), QStringLiteral("em"),
                                     QStringLiteral("u"), QStringLiteral("s"),
                                     QStringLiteral("br"), QStringLiteral("font")};
    return allowed.contains(name);
}

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Reads an allowed tag at text[from] == '<'. Returns false for anything else, which
// then prints literally. A tag lies within one line: a line break before its ">"
// leaves both lines as they are. The longest allowed tag, a font with a colour, is
// far shorter than MaxTagLength, so its ">" is looked for only that far. Attributes
// are only accepted on font, and only color.
bool ReadTag(const QString &text, int from, Tag &tag)
{
    constexpr int MaxTagLength = 64; // "<" to ">" inclusive
    // "< b>" or "a < b" are no tags: a tag's name follows "<" or "</" at once.
    const int nameAt = from + 1 < text.size() && text.at(from + 1) == QLatin1Char('/') ? from + 2 : from + 1;
    if (nameAt >= text.size() || !text.at(nameAt).isLetter())
        return false;
    const QStringView reach = QStringView(text).mid(from + 1, MaxTagLength - 1);
    const qsizetype found = reach.indexOf(QLatin1Char('>'));
    if (found < 0 || std::any_of(reach.begin(), reach.begin() + found, IsLineBreak))
        return false;
    const int close = from + 1 + int(found);
    QString inner = text.mid(from + 1, close - from - 1).trimmed();
    tag = Tag();
    tag.Length = close - from + 1;
    if (inner.startsWith(QLatin1Char('/'))) {
        tag.Closing = true;
        inner = inner.mid(1).trimmed();
    }
    if (inner.endsWith(QLatin1Char('/')))
        inner.chop(1);
    int nameEnd = 0;
    while (nameEnd < inner.size() && inner.at(nameEnd).isLetter())
        ++nameEnd;
    tag.Name = inner.left(nameEnd).toLower();
    if (!IsAllowedTag(tag.Name))
        return false;
    const QString attributes = inner.mid(nameEnd).trimmed();
    if (attributes.isEmpty())
        return true;
    if (tag.Closing || tag.Name != QLatin1String("font"))
        return false;
    // color="#rrggbb", color='red' or color=red; nothing else.
    const int equals = attributes.indexOf(QLatin1Char('='));
    if (equals < 0 || attributes.left(equals).trimmed().toLower() != QLatin1String("color"))
        return false;
    QString value = attributes.mid(equals + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    if (!QColor::isValidColorName(value))
        return false;
    tag.Color = value;
    return true;
}

// A colour a tag names, always opaque: a printed text is never hidden by a
// transparent colour or washed out by a partly transparent one.
QColor OpaqueColor(const QString &name)
{
    QColor color = QColor::fromString(name);
    color.setAlpha(255);
    return color;
}

// The value of an ASCII digit of the base (10 or 16), -1 for any other character.
int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    const int value = u >= '0' && u <= '9'   ? u - '0'
                      : u >= 'a' && u <= 'f' ? u - 'a' + 10
                      : u >= 'A' && u <= 'F' ? u - 'A' + 10
                                             : -1;
    return value < base ? value : -1;
}

// A number of a character reference: decimal digits, or hexadecimal ones after "x";
// nothing else, not even a sign or a blank.
bool ReadCodePoint(QStringView digits, int base, uint &code)
{
    code = 0;
    for (const QChar c : digits) {
        const int value = DigitValue(c, base);
        if (value < 0)
            return false;
        code = code * uint(base) + uint(value);
        if (code > 0x10FFFF)
            return false;
    }
    return !digits.isEmpty();
}

// The character a reference names, when it is one a text may show: control
// characters (C0, DEL and C1), surrogates and non-characters stay literal text.
bool IsPrintableCodePoint(uint code)
{
    return code >= 0x20 && !(code >= 0x7F && code <= 0x9F) && !QChar::isSurrogate(code)
           && !QChar::isNonCharacter(code) && code <= 0x10FFFF;
}

// Decodes an entity at text[from] == '&'; length 0 when it is not one we know. Its
// ";" is looked for only as far as the longest entity reaches.
QString ReadEntity(const QString &text, int from, int &length)
{
    constexpr int MaxEntityLength = 10; // "&" to ";" inclusive, minus one
    length = 0;
    const qsizetype found = QStringView(text).mid(from + 1, MaxEntityLength).indexOf(QLatin1Char(';'));
    if (found < 0)
        return {};
    const int semicolon = from + 1 + int(found);
    const QString name = text.mid(from + 1, semicolon - from - 1);
    QString decoded;
    if (name == QLatin1String("lt"))
        decoded = QStringLiteral("<");
    else if (name == QLatin1String("gt"))
        decoded = QStringLiteral(">");
    else if (name == QLatin1String("amp"))
        decoded = QStringLiteral("&");
    else if (name == QLatin1String("quot"))
        decoded = QStringLiteral("\"");
    else if (name == QLatin1String("apos"))
        decoded = QStringLiteral("'");
    else if (name == QLatin1String("nbsp"))
        decoded = QString(QChar(0x00A0));
    else if (name.startsWith(QLatin1Char('#'))) {
        const bool hex = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive);
        uint code = 0;
        if (!ReadCodePoint(QStringView(name).mid(hex ? 2 : 1), hex ? 16 : 10, code)
            || !IsPrintableCodePoint(code))
            return {};
        const char32_t character = code;
        decoded = QString::fromUcs4(&character, 1);
    } else {
        return {};
    }
    length = semicolon - from + 1;
    return decoded;
}

// Collects characters into paragraphs and keeps the format ranges in step.
class ParagraphBuilder
{
public:
    void Append(const QString &chars, const InlineState &state)
    {
        TfrxTextParagraph &paragraph = Current();
        if (!state.IsPlain()) {
            if (!FHasOpenRange || !(FOpenState == state)) {
                paragraph.Formats.append({int(paragraph.Text.size()), 0, state.Format()});
                FOpenState = state;
                FHasOpenRange = true;
            }
            paragraph.Formats.last().length += int(chars.size());
        } else {
            FHasOpenRange = false;
        }
        paragraph.Text += chars;
    }

    void BreakLine()
    {
        Current();
        FParagraphs.emplace_back();
        FHasOpenRange = false;
    }

    std::vector<TfrxTextParagraph> Take()
    {
        Current();
        return std::move(FParagraphs);
    }

private:
    TfrxTextParagraph &Current()
    {
        if (FParagraphs.empty())
            FParagraphs.emplace_back();
        return FParagraphs.back();
    }

    std::vector<TfrxTextParagraph> FParagraphs;
    InlineState FOpenState;
    bool FHasOpenRange = false;
};

// Length of the line break at text[i], 0 when there is none.
int LineBreakLength(const QString &text, int i)
{
    if (text.at(i) == QLatin1Char('\r'))
        return i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
    return text.at(i) == QLatin1Char('\n') ? 1 : 0;
}

void ApplyTag(const Tag &tag, InlineState &state, ParagraphBuilder &builder)
{
    auto step = [&tag](int &depth) { depth = tag.Closing ? qMax(0, depth - 1) : depth + 1; };
    if (tag.Name == QLatin1String("br")) {
        if (!tag.Closing)
            builder.BreakLine();
    } else if (tag.Name == QLatin1String("b") || tag.Name == QLatin1String("strong")) {
        step(state.Bold);
    } else if (tag.Name == QLatin1String("i") || tag.Name == QLatin1String("em")) {
        step(state.Italic);
    } else if (tag.Name == QLatin1String("u")) {
        step(state.Underline);
    } else if (tag.Name == QLatin1String("s")) {
        step(state.StrikeOut);
    } else if (tag.Name == QLatin1String("font")) {
        if (!tag.Closing)
            state.Colors.append(tag.Color.isEmpty() ? (state.Colors.isEmpty() ? QColor(Qt::black) : state.Colors.last())
                                                    : OpaqueColor(tag.Color));
        else if (!state.Colors.isEmpty())
            state.Colors.removeLast();
    }
}

} // namespace

std::vector<TfrxTextParagraph> TfrxHtmlText::Plain(const QString &text)
{
    ParagraphBuilder builder;
    const InlineState plain;
    int start = 0;
    for (int i = 0; i < text.size();) {
        const int breakLength = LineBreakLength(text, i);
        if (breakLength == 0) {
            ++i;
            continue;
        }
        builder.Append(text.mid(start, i - start), plain);
        builder.BreakLine();
        i += breakLength;
        start = i;
    }
    builder.Append(text.mid(start), plain);
    return builder.Take();
}

std::vector<TfrxTextParagraph> TfrxHtmlText::Parse(const QString &text)
{
    ParagraphBuilder builder;
    InlineState state;
    QString pending;
    auto flush = [&] {
        if (!pending.isEmpty())
            builder.Append(pending, state);
        pending.clear();
    };
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (const int breakLength = LineBreakLength(text, i)) {
            flush();
            builder.BreakLine();
            i += breakLength;
            continue;
        }
        Tag tag;
        if (c == QLatin1Char('<') && ReadTag(text, i, tag)) {
            flush();
            ApplyTag(tag, state, builder);
            i += tag.Length;
            continue;
        }
        int entityLength = 0;
        if (c == QLatin1Char('&')) {
            const QString decoded = ReadEntity(text, i, entityLength);
            if (entityLength > 0) {
                pending += decoded;
                i += entityLength;
                continue;
            }
        }
        pending += c;
        ++i;
    }
    flush();
    return builder.Take();
}
