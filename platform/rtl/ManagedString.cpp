/*
 * Keeps UTF-16 text in a malloc block shared by reference count. Every ManagedString with a
 * non-null pointer owns one reference: copying and Share add one, moving hands it over, and the
 * destructor gives it back. Empty text is a null pointer with no block behind it.
 */
#include "platform/rtl/ManagedString.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// Layout: a reference count, a length in characters, then the characters and a zero
// character. The pointer handed around is that of the first character.

namespace {

struct TPrefix
{
    std::atomic<int> RefCount;
    int Length;
};

TPrefix *PrefixOf(PManagedText text)
{
    // Valid only for a pointer that Allocate returned; before any other text there is no prefix to
    // find.
    return reinterpret_cast<TPrefix *>(text) - 1;
}

PManagedText Allocate(const QString &text)
{
    const auto length = size_t(text.size());
    // With four-byte integers "abc" takes 8 bytes of prefix and (3 + 1) * 2 bytes of characters,
    // 16 in all.
    void *block = std::malloc(sizeof(TPrefix) + (length + 1) * sizeof(char16_t));
    if (!block)
        throw std::bad_alloc();
    auto *prefix = new (block) TPrefix{{1}, int(length)};
    auto *characters = reinterpret_cast<PManagedText>(prefix + 1);
    std::memcpy(characters, text.utf16(), length * sizeof(char16_t));
    characters[length] = u'\0';
    return characters;
}

void AddRef(PManagedText text)
{
    if (text)
        PrefixOf(text)->RefCount.fetch_add(1, std::memory_order_relaxed);
}

void Release(PManagedText text)
{
    if (!text)
        return;
    TPrefix *prefix = PrefixOf(text);
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier use of the block finish before it is
    // freed.
    if (prefix->RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        prefix->~TPrefix();
        std::free(prefix);
    }
}

} // namespace

ManagedString::ManagedString(const QString &text)
    : FText(text.isEmpty() ? nullptr : Allocate(text))
{
}

ManagedString ManagedString::Share(PManagedText text)
{
    AddRef(text);
    ManagedString shared;
    shared.FText = text;
    return shared;
}

ManagedString::~ManagedString()
{
    Release(FText);
}

ManagedString::ManagedString(const ManagedString &other)
    : FText(other.FText)
{
    AddRef(FText);
}

ManagedString &ManagedString::operator=(const ManagedString &other)
{
    if (this != &other) {
        // If both objects already share one block, its count only rises and falls back, so it is
        // not freed.
        AddRef(other.FText);
        Release(FText);
        FText = other.FText;
    }
    return *this;
}

ManagedString::ManagedString(ManagedString &&other) noexcept
    : FText(std::exchange(other.FText, nullptr))
{
}

ManagedString &ManagedString::operator=(ManagedString &&other) noexcept
{
    if (this != &other) {
        Release(FText);
        // The source is left null, so its destructor releases nothing.
        FText = std::exchange(other.FText, nullptr);
    }
    return *this;
}

QString ManagedString::ToQString() const
{
    // The stored length is used, so zero characters inside the text survive.
    return FText ? QString::fromUtf16(FText, Length(FText)) : QString();
}

int ManagedString::RefCount(PManagedText text)
{
    return text ? PrefixOf(text)->RefCount.load(std::memory_order_relaxed) : 0;
}

int ManagedString::Length(PManagedText text)
{
    return text ? PrefixOf(text)->Length : 0;
}
