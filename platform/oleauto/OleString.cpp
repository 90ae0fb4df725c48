/*
 * Allocates length-prefixed UTF-16 strings with malloc and wraps them in WideString, which owns
 * its handle and frees it. A handle points past the start of its block, so it must be released
 * through SysFreeString, which steps back to the prefix. Lengths come from the prefix, so zero
 * characters inside a text survive copying. A null handle counts as length 0 and needs no freeing.
 */
#include "platform/oleauto/OleString.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// Layout: a 32-bit count of bytes, then the characters, then a zero character. The
// handle points at the first character, so it reads as a zero-terminated text too.

namespace {

quint32 *PrefixOf(BSTR text)
{
    return reinterpret_cast<quint32 *>(text) - 1;
}

} // namespace

BSTR SysAllocStringLen(const char16_t *text, quint32 length)
{
    // For three characters this is 4 + (3 + 1) * 2 = 12 bytes, while the prefix holds 6, as the
    // terminator is not counted.
    const size_t bytes = sizeof(quint32) + (size_t(length) + 1) * sizeof(char16_t);
    auto *block = static_cast<quint32 *>(std::malloc(bytes));
    if (!block)
        throw std::bad_alloc();
    block[0] = length * quint32(sizeof(char16_t));
    BSTR result = reinterpret_cast<BSTR>(block + 1);
    // A null text with a length yields that many zero characters, for the caller to fill in.
    if (text && length)
        std::memcpy(result, text, length * sizeof(char16_t));
    else if (length)
        std::memset(result, 0, length * sizeof(char16_t));
    result[length] = u'\0';
    return result;
}

BSTR SysAllocString(const char16_t *text)
{
    if (!text)
        return nullptr;
    quint32 length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocQString(const QString &text)
{
    return SysAllocStringLen(reinterpret_cast<const char16_t *>(text.utf16()), quint32(text.size()));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(PrefixOf(text));
}

quint32 SysStringLen(BSTR text)
{
    return text ? *PrefixOf(text) / quint32(sizeof(char16_t)) : 0;
}

QString QStringFromBSTR(BSTR text)
{
    return QString::fromUtf16(text, qsizetype(SysStringLen(text)));
}

WideString::WideString(const QString &text)
    : FText(SysAllocQString(text))
{
}

WideString WideString::Attach(BSTR text)
{
    WideString s;
    // Takes over the handle without copying, so the caller must no longer free it.
    s.FText = text;
    return s;
}

WideString::~WideString()
{
    SysFreeString(FText);
}

WideString::WideString(const WideString &other)
    : FText(other.FText ? SysAllocStringLen(other.FText, other.Length()) : nullptr)
{
}

WideString &WideString::operator=(const WideString &other)
{
    if (this != &other) {
        // Copying comes first, so a failed allocation leaves this string intact; the old text is
        // freed when copy goes out of scope.
        WideString copy(other);
        std::swap(FText, copy.FText);
    }
    return *this;
}

WideString::WideString(WideString &&other) noexcept
    : FText(std::exchange(other.FText, nullptr))
{
}

WideString &WideString::operator=(WideString &&other) noexcept
{
    if (this != &other) {
        SysFreeString(FText);
        FText = std::exchange(other.FText, nullptr);
    }
    return *this;
}

BSTR WideString::Release()
{
    // The caller now owns the handle and must free it; the null left behind gives the destructor
    // nothing to free.
    return std::exchange(FText, nullptr);
}
