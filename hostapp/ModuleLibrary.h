#pragma once

#include "host/CReinpayExports.h"

#include <QString>

// CReinpay.qmod, opened with dlopen, and its twelve exports looked up by name. The
// library stays open until this object goes.
class TModuleLibrary
{
public:
    // Raises std::runtime_error naming the file or the missing export.
    explicit TModuleLibrary(const QString &fileName);
    ~TModuleLibrary();
    TModuleLibrary(const TModuleLibrary &) = delete;
    TModuleLibrary &operator=(const TModuleLibrary &) = delete;

    // CReinpay.qmod beside the running program.
    static QString DefaultFileName();

    TVOpLoadDll *VOpLoadDll = nullptr;
    TVOpLoadDllW *VOpLoadDllW = nullptr;
    TVOpUnLoadDll *VOpUnLoadDll = nullptr;
    TCambiarAltura *CambiarAltura = nullptr;
    TCambiarTamano *CambiarTamano = nullptr;
    TCambiarTamanoW *CambiarTamanoW = nullptr;
    TGetServerText *getServerGuidNet = nullptr;
    TGetServerText *getServerNameNet = nullptr;
    TGetServerText *getServerPublicT = nullptr;
    TGetServerTextW *getServerGuidNetW = nullptr;
    TGetServerTextW *getServerNameNetW = nullptr;
    TGetServerTextW *getServerPublicTW = nullptr;

private:
    template <class F>
    void Resolve(F *&function, const char *name);

    void *FHandle = nullptr;
};
