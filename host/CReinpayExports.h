#pragma once

#include "platform/oleauto/OleString.h"
#include "platform/rtl/ManagedString.h"
#include "platform/vcl/Windows.h"

#include <QtGlobal>

// The functions that CReinpay.qmod exports, as a host looks them up by name (C
// linkage). Window handles are 32-bit numbers; texts are OLE strings that the caller
// keeps owning, zero-terminated UTF-16 texts for the W forms, and the host runtime's
// managed strings for CambiarTamanoW. A failure leaves a function as the platform's
// Exception.
extern "C" {

// Load: the host's window and session in; the process window's handle out. The
// window is not shown.
using TVOpLoadDll = HWND(HWND pHandle, BSTR pProtocolo, BSTR pAlias, BSTR pServidor,
                         BSTR pUsuario, BSTR pPassword, BSTR pEmpresa, BSTR pParametros,
                         BSTR pCliente);
using TVOpLoadDllW = HWND(HWND pHandle, const char16_t *pProtocolo, const char16_t *pAlias,
                          const char16_t *pServidor, const char16_t *pUsuario,
                          const char16_t *pPassword, const char16_t *pEmpresa,
                          const char16_t *pParametros, const char16_t *pCliente);
using TVOpUnLoadDll = void();

using TCambiarAltura = void(qint32 pAltura);
using TCambiarTamano = void(qint32 pValor1, qint32 pValor2);
using TCambiarTamanoW = void(PManagedText pValor1, PManagedText pValor2);

// The plain forms store a new OLE string, which the caller owns, into its variable,
// releasing what the variable held. The W forms store the address of a constant text
// of the module, valid while the library is loaded.
using TGetServerText = void(BSTR *pResultado);
using TGetServerTextW = void(const char16_t **pResultado);

} // extern "C"
