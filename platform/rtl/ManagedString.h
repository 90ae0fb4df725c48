#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QtGlobal>

// The host runtime's managed strings: UTF-16 text behind a reference count and a
// length in characters, zero-terminated, handed around as the pointer to the first
// character. Whoever keeps such a pointer holds a reference; the last release frees
// the text. A null pointer is the empty string.
using PManagedText = char16_t *;

class PLATFORM_API ManagedString
{
public:
    ManagedString() = default;
    explicit ManagedString(const QString &text);
    // Takes a reference of its own to a text that somebody else holds.
    static ManagedString Share(PManagedText text);
    ~ManagedString();

    ManagedString(const ManagedString &other);
    ManagedString &operator=(const ManagedString &other);
    ManagedString(ManagedString &&other) noexcept;
    ManagedString &operator=(ManagedString &&other) noexcept;

    PManagedText Data() const { return FText; }
    QString ToQString() const;

    // The number of holders of a text; 0 for a null pointer.
    static int RefCount(PManagedText text);
    // Its length in characters, read from the prefix; 0 for a null pointer.
    static int Length(PManagedText text);

private:
    PManagedText FText = nullptr;
};
