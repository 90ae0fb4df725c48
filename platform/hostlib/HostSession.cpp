/*
 * Defines the session variables and manages the one that owns heap memory through a raw pointer,
 * the parameter list: a function replaces it on demand and a file-local object deletes it during
 * static destruction.
 */
#include "platform/hostlib/HostSession.h"

#include "platform/rtl/Classes.h"

HWND gHandleTareas = 0;
QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
QString gStAliasCnx;
QString gStProtocolo;
QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;
QString gStVersionCliente;
QString gStFechaCliente;
TStringList *gSlParams = nullptr;

QString gStCodiUsua;
QString gStPassUsua;
QString gStTipoUsuario;
QString gStCodiEmpr;
QString gStDirIP;
QString gStParPerIns;
QString gStNombProg;
int gInSessionID = 0;

namespace {

// The parameter list belongs to this library, which frees it when the process ends.
struct TParamsOwner
{
    ~TParamsOwner()
    {
        delete gSlParams;
        gSlParams = nullptr;
    }
} paramsOwner;

} // namespace

TStringList &CrearListaParametros()
{
    // The old list dies here, so references returned by an earlier call dangle from now on.
    delete gSlParams;
    gSlParams = new TStringList;
    return *gSlParams;
}
