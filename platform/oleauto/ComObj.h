#pragma once

#include "platform/oleauto/Variant.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>

// Activation of automation servers. Servers are shared libraries listed in a
// registry file, one per line: "ProgId;{GUID};library-file" (UTF-8; lines starting
// with "#" and blank lines are skipped; a relative library path is taken from the
// registry file's folder). The file is the one named by REINPAY_REGISTRY, else
// "servers.reg" beside the running executable. A library exports
//     extern "C" IDispatch *ReinpayCreateServerObject(const char16_t *progId);
// and is loaded at its first activation and kept loaded.
//
// Every activation needs an apartment on the calling thread (CoInitialize); failures
// raise Exception naming what is wrong.
PLATFORM_API Variant CreateOleObject(const QString &progId);
PLATFORM_API Variant CreateComObjectFromGuid(const QString &classGuid);
// The stand-in servers run in this process: the computer is checked nowhere, the
// object is activated locally.
PLATFORM_API Variant CreateRemoteComObject(const QString &computer, const QString &classGuid);

// The program id registered for a class GUID (letter case ignored); raises
// "Class not registered" when there is none.
PLATFORM_API QString ProgIDFromCLSID(const QString &classGuid);

// Apartments: a per-thread count. CoInitialize returns 0 (S_OK) for the first call
// on a thread and 1 (S_FALSE) for the nested ones; each needs its CoUninitialize.
PLATFORM_API long CoInitialize(void *reserved = nullptr);
PLATFORM_API void CoUninitialize();
PLATFORM_API bool CoIsInitialized();

// Holds an apartment for the lifetime of a scope.
class PLATFORM_API TComApartment
{
public:
    TComApartment() { CoInitialize(); }
    ~TComApartment() { CoUninitialize(); }
    TComApartment(const TComApartment &) = delete;
    TComApartment &operator=(const TComApartment &) = delete;
};
