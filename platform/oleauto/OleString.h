#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QtGlobal>

// OLE strings: UTF-16 text behind a 32-bit byte-length prefix, zero-terminated, handed
// around as the pointer to the first character. Whoever receives a string that was
// allocated for it frees it with SysFreeString.
using BSTR = char16_t *;

PLATFORM_API BSTR SysAllocString(const char16_t *text);
PLATFORM_API BSTR SysAllocStringLen(const char16_t *text, quint32 length);
PLATFORM_API BSTR SysAllocQString(const QString &text);
// A null handle is accepted and does nothing.
PLATFORM_API void SysFreeString(BSTR text);
// Length in characters; 0 for a null handle.
PLATFORM_API quint32 SysStringLen(BSTR text);
PLATFORM_API QString QStringFromBSTR(BSTR text);

// Owns one OLE string (or none).
class PLATFORM_API WideString
{
public:
    WideString() = default;
    explicit WideString(const QString &text);
    // Takes over a handle allocated with SysAllocString.
    static WideString Attach(BSTR text);
    ~WideString();

    WideString(const WideString &other);
    WideString &operator=(const WideString &other);
    WideString(WideString &&other) noexcept;
    WideString &operator=(WideString &&other) noexcept;

    BSTR Handle() const { return FText; }
    quint32 Length() const { return SysStringLen(FText); }
    QString ToQString() const { return QStringFromBSTR(FText); }
    // Gives up the handle; the receiver frees it with SysFreeString.
    BSTR Release();

private:
    BSTR FText = nullptr;
};

using TOleString = WideString;
