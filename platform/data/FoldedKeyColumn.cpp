/*
 * Folds letter case so that texts can be compared and searched without regard to it. Plain ASCII
 * is folded by arithmetic, and other characters go through Qt's Unicode tables one code point at a
 * time. MatchesFolded folds a single text while comparing it, whereas TFoldedKeyColumn folds each
 * row once in Append and lets FindPrefix scan the stored characters. In both, the key or prefix
 * must already be folded, as FoldCase does.
 */
#include "platform/data/FoldedKeyColumn.h"

#include <QChar>

#include <emmintrin.h>

#include <algorithm>

#include <cstring>

namespace {

// The code point at text[i] (a surrogate pair as one), i moved past it.
char32_t NextCodePoint(QStringView text, qsizetype &i)
{
    const char16_t c = text.utf16()[i++];
    // An unpaired surrogate is returned as it stands, so malformed text still moves i forward and
    // ends the callers' loops.
    if (QChar::isHighSurrogate(c) && i < text.size() && QChar::isLowSurrogate(text.utf16()[i]))
        return QChar::surrogateToUcs4(c, text.utf16()[i++]);
    return c;
}

char32_t FoldedCodePoint(QStringView text, qsizetype &i)
{
    const char16_t c = text.utf16()[i];
    if (c < 0x80) {
        ++i;
        return c >= u'A' && c <= u'Z' ? char32_t(c + 32) : char32_t(c);
    }
    return QChar::toCaseFolded(NextCodePoint(text, i));
}

template <typename Output>
void AppendFoldedTo(Output &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const char32_t folded = FoldedCodePoint(text, i);
        if (QChar::requiresSurrogates(folded)) {
            out.push_back(QChar::highSurrogate(folded));
            out.push_back(QChar::lowSurrogate(folded));
        } else {
            out.push_back(char16_t(folded));
        }
    }
}

} // namespace

QString FoldCase(QStringView text)
{
    std::vector<char16_t> folded;
    folded.reserve(size_t(text.size()));
    AppendFoldedTo(folded, text);
    return QString(reinterpret_cast<const QChar *>(folded.data()), qsizetype(folded.size()));
}

// Only text is folded here; a key with capitals in it would not match. For the text "Bogota" and
// the key "bog" the loop ends with t at 3, which is a match when partial is set and none
// otherwise, as the text has 6 characters.
bool MatchesFolded(QStringView text, QStringView foldedKey, bool partial)
{
    qsizetype t = 0;
    qsizetype k = 0;
    while (k < foldedKey.size()) {
        if (t == text.size())
            return false;
        // Both plain ASCII: one compare, no tables.
        const char16_t a = text.utf16()[t];
        const char16_t b = foldedKey.utf16()[k];
        if (a < 0x80 && b < 0x80) {
            if ((a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a) != b)
                return false;
            ++t;
            ++k;
            continue;
        }
        // Also taken when just one side is ASCII, since a character outside ASCII can fold into
        // it: the Kelvin sign U+212A folds to k.
        if (FoldedCodePoint(text, t) != NextCodePoint(foldedKey, k))
            return false;
    }
    return partial || t == text.size();
}

void TFoldedKeyColumn::Reserve(size_t rows, size_t characters)
{
    FEnds.reserve(rows);
    // The characters argument is a total for the column, while Room takes what is to be added,
    // hence the subtraction. FLength never exceeds FCapacity, so it cannot go below zero here.
    if (characters > FCapacity)
        Room(characters - FLength);
}

// Returns where the next characters go, with space for count of them, but leaves FLength for the
// caller to advance. Growing moves the block, so earlier pointers into it end there. At least
// doubling the capacity keeps the copying low over many appends.
char16_t *TFoldedKeyColumn::Room(size_t count)
{
    if (FLength + count > FCapacity) {
        // Left uninitialised: every character is written before it is read.
        const size_t capacity = std::max(FCapacity * 2, FLength + count);
        std::unique_ptr<char16_t[]> chars(new char16_t[capacity]);
        std::copy(FChars.get(), FChars.get() + FLength, chars.get());
        FChars = std::move(chars);
        FCapacity = capacity;
    }
    return FChars.get() + FLength;
}

void TFoldedKeyColumn::Append(QStringView text)
{
    const char16_t *const from = text.utf16();
    const size_t size = size_t(text.size());
    // A folded text is as long as the text: each code point folds to one of its plane.
    char16_t *const to = Room(size);
    size_t i = 0;
    // Plain ASCII, the common case, eight characters at a time, then one by one.
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i beforeA = _mm_set1_epi16(u'A' - 1);
    const __m128i afterZ = _mm_set1_epi16(u'Z' + 1);
    const __m128i toLower = _mm_set1_epi16(32);
    for (; i + 8 <= size; i += 8) {
        __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        // A lane is zero after the mask only when its character is below 0x80, and 0xFFFF means
        // that all eight are. This also keeps the signed comparisons below correct, as no lane can
        // be negative.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chars, nonAscii), zero)) != 0xFFFF)
            break;
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(chars, beforeA), _mm_cmplt_epi16(chars, afterZ));
        chars = _mm_add_epi16(chars, _mm_and_si128(upper, toLower));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), chars);
    }
    for (; i < size; ++i) {
        const char16_t c = from[i];
        if (c >= 0x80)
            break;
        // Below 'A' the unsigned subtraction wraps to a huge value, so one comparison tests both
        // ends: 'B' gives 1, which adds 32 and makes 'b', while '@' wraps and adds 0.
        to[i] = char16_t(c + ((unsigned(c) - u'A' < 26u) << 5));
    }
    // Counted before Room is called again, because a growing block copies only the first FLength
    // characters.
    FLength += i;
    if (i < size) {
        std::vector<char16_t> rest;
        AppendFoldedTo(rest, text.mid(qsizetype(i)));
        std::copy(rest.begin(), rest.end(), Room(rest.size()));
        FLength += rest.size();
    }
    FEnds.push_back(quint32(FLength));
}

int TFoldedKeyColumn::FindPrefix(QStringView foldedPrefix) const
{
    const size_t length = size_t(foldedPrefix.size());
    if (length == 0)
        return FEnds.empty() ? -1 : 0;
    const char16_t *const chars = FChars.get();
    const char16_t *const prefix = foldedPrefix.utf16();
    size_t start = 0;
    for (size_t row = 0; row < FEnds.size(); ++row) {
        const size_t end = FEnds[row];
        // The length check keeps a match inside its row. With the rows "ana" and "luis" the block
        // reads "analuis", and the prefix "anal" must not match row 0. It also keeps an empty row
        // from being read, and the first-character test spares most calls of memcmp.
        if (end - start >= length && chars[start] == prefix[0]
            && std::memcmp(chars + start, prefix, length * sizeof(char16_t)) == 0)
            return int(row);
        start = end;
    }
    return -1;
}
