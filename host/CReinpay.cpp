// CReinpay: the module's boundary with the host. The host loads CReinpay.qmod, calls a
// load export once with its window and the user's session, may resize the process
// window and ask for the identity of the module's own application server, and calls
// the unload export once before it releases the library. CReinpay.map names the only
// exported functions, each declared MODULE_EXPORT; everything else of the module
// stays inside it. A failure leaves an export as the platform's exception: host and
// module share the platform's libraries, so the host catches it as it is.

#include "host/CReinpay.h"
#include "host/CReinpayExports.h"
#include "host/ModuleExport.h"

#include "platform/rtl/SysUtils.h"
#include "settlement/UReinpay.h"

#include <type_traits>

namespace {

QString TextoW(const char16_t *texto)
{
    return texto ? QString::fromUtf16(texto) : QString();
}

// The caller's variable gets a new copy; what it held is released first.
void EntregarTextoOle(BSTR *pResultado, const char16_t *texto)
{
    BSTR copia = SysAllocString(texto);
    SysFreeString(*pResultado);
    *pResultado = copia;
}

} // namespace

MODULE_EXPORT HWND VOpLoadDll(HWND pHandle, BSTR pProtocolo, BSTR pAlias, BSTR pServidor,
                              BSTR pUsuario, BSTR pPassword, BSTR pEmpresa, BSTR pParametros,
                              BSTR pCliente)
{
    return CargarModulo({pHandle, QStringFromBSTR(pProtocolo), QStringFromBSTR(pAlias),
                         QStringFromBSTR(pServidor), QStringFromBSTR(pUsuario),
                         QStringFromBSTR(pPassword), QStringFromBSTR(pEmpresa),
                         QStringFromBSTR(pParametros), QStringFromBSTR(pCliente)});
}

MODULE_EXPORT HWND VOpLoadDllW(HWND pHandle, const char16_t *pProtocolo, const char16_t *pAlias,
                               const char16_t *pServidor, const char16_t *pUsuario,
                               const char16_t *pPassword, const char16_t *pEmpresa,
                               const char16_t *pParametros, const char16_t *pCliente)
{
    return CargarModulo({pHandle, TextoW(pProtocolo), TextoW(pAlias), TextoW(pServidor),
                         TextoW(pUsuario), TextoW(pPassword), TextoW(pEmpresa),
                         TextoW(pParametros), TextoW(pCliente)});
}

MODULE_EXPORT void VOpUnLoadDll()
{
    DescargarModulo();
}

// Before the load and after the unload there is no process window: nothing to resize.
MODULE_EXPORT void CambiarAltura(qint32 pAltura)
{
    if (gFrmProceso)
        gFrmProceso->CambiarAltura(pAltura);
}

MODULE_EXPORT void CambiarTamano(qint32 pValor1, qint32 pValor2)
{
    if (gFrmProceso)
        gFrmProceso->CambiarTamano(pValor1, pValor2);
}

// Both texts are read before anything is resized. The references taken here go on
// return, so the host's strings are as they were.
MODULE_EXPORT void CambiarTamanoW(PManagedText pValor1, PManagedText pValor2)
{
    const ManagedString valor1 = ManagedString::Share(pValor1);
    const ManagedString valor2 = ManagedString::Share(pValor2);
    const qint32 primero = StrToInt(valor1.ToQString());
    const qint32 segundo = StrToInt(valor2.ToQString());
    CambiarTamano(primero, segundo);
}

MODULE_EXPORT void getServerGuidNet(BSTR *pResultado)
{
    EntregarTextoOle(pResultado, gStIdentidadGUIDNet);
}

MODULE_EXPORT void getServerNameNet(BSTR *pResultado)
{
    EntregarTextoOle(pResultado, gStIdentidadNombreNet);
}

MODULE_EXPORT void getServerPublicT(BSTR *pResultado)
{
    EntregarTextoOle(pResultado, gStIdentidadPublicToken);
}

MODULE_EXPORT void getServerGuidNetW(const char16_t **pResultado)
{
    *pResultado = gStIdentidadGUIDNet;
}

MODULE_EXPORT void getServerNameNetW(const char16_t **pResultado)
{
    *pResultado = gStIdentidadNombreNet;
}

MODULE_EXPORT void getServerPublicTW(const char16_t **pResultado)
{
    *pResultado = gStIdentidadPublicToken;
}

// The exports have exactly the forms that hosts look them up with.
static_assert(std::is_same_v<decltype(VOpLoadDll), TVOpLoadDll>);
static_assert(std::is_same_v<decltype(VOpLoadDllW), TVOpLoadDllW>);
static_assert(std::is_same_v<decltype(VOpUnLoadDll), TVOpUnLoadDll>);
static_assert(std::is_same_v<decltype(CambiarAltura), TCambiarAltura>);
static_assert(std::is_same_v<decltype(CambiarTamano), TCambiarTamano>);
static_assert(std::is_same_v<decltype(CambiarTamanoW), TCambiarTamanoW>);
static_assert(std::is_same_v<decltype(getServerGuidNet), TGetServerText>);
static_assert(std::is_same_v<decltype(getServerNameNet), TGetServerText>);
static_assert(std::is_same_v<decltype(getServerPublicT), TGetServerText>);
static_assert(std::is_same_v<decltype(getServerGuidNetW), TGetServerTextW>);
static_assert(std::is_same_v<decltype(getServerNameNetW), TGetServerTextW>);
static_assert(std::is_same_v<decltype(getServerPublicTW), TGetServerTextW>);
