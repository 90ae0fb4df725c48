#pragma once

#include "platform/vcl/Windows.h"

#include <QString>

class TFrmReinpay;

// The main unit of the module: what the exports do, callable without going through
// the exported names.

// The nine arguments of a load, as texts.
struct TArgumentosCarga
{
    HWND Handle = 0;
    QString Protocolo;
    QString Alias;
    QString Servidor;
    QString Usuario;
    QString Password;
    QString Empresa;
    QString Parametros;
    QString Cliente; // client version and client date joined by ";"
};

// Hands the session over to the host library's variables, creates the module's
// objects and returns the process window's handle (the window made, not shown). A
// failure goes on to the caller.
HWND CargarModulo(const TArgumentosCarga &pArgumentos);

// Creates the data module, the general library, the process form and the lookup
// dialog, in this order, all owned by the application object.
void CrearFormas();

// Closes the process form, waits for the workers that failed runs gave up, frees the
// process-state display and the form, then frees the lookup dialog, the general
// library and the data module, each only if it exists. A failure of the form's close query
// ends it at once, with everything still alive.
void DescargarModulo();

// Splits the host parameter line held in pStParHpv into the host library's new
// gSlParams: words separated by blanks and groups in double quotes. Every item that
// begins with "AND" (any letter case) leaves the list; the first of them becomes the
// new text of pStParHpv, the empty text when there is none.
void ProcesarParametros(QString &pStParHpv);

// The process form as the load created it, for the resize exports; null before the
// load and after the unload.
extern TFrmReinpay *gFrmProceso;

// Identities of the module's own application server.
extern const char16_t *const gStIdentidadGUID;         // class GUID of the server
extern const char16_t *const gStIdentidadNombre;       // "VReinpay.VReinpayDmr"
extern const char16_t *const gStIdentidadGUIDNet;      // class GUID of its .NET bridge
extern const char16_t *const gStIdentidadNombreNet;    // "VReinpayBD.VReinpay"
extern const char16_t *const gStIdentidadPublicToken;  // public key token of the bridge
