#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Windows.h"

#include <QString>

class TStringList;

// Session variables of the host's process library. One set per process, shared by the
// host and the module it loads: the load writes the first group, the host fills the
// second before the load and keeps it unchanged while the module is loaded.

// Written by the module's load.
extern PLATFORM_API HWND gHandleTareas;
extern PLATFORM_API QString gStParSrv;
extern PLATFORM_API QString gStParUsu;
extern PLATFORM_API QString gStParPas;
extern PLATFORM_API QString gStParEmp;
extern PLATFORM_API QString gStParHpv;
extern PLATFORM_API QString gStAliasCnx;
extern PLATFORM_API QString gStProtocolo;
extern PLATFORM_API QString gStServerGUID;
extern PLATFORM_API QString gStServerName;
extern PLATFORM_API QString gStServerGUIDNet;
extern PLATFORM_API QString gStServerNameNet;
extern PLATFORM_API QString gStPublicKeyToken;
extern PLATFORM_API QString gStVersionCliente;
extern PLATFORM_API QString gStFechaCliente;
// Items of the host parameter line; created by the parameter-line tokenizer, owned by
// this library (freed at process end), never freed by a module.
extern PLATFORM_API TStringList *gSlParams;
// Makes gSlParams a new, empty list (a list of an earlier load goes) and returns it.
PLATFORM_API TStringList &CrearListaParametros();

// Filled by the host; gStNombProg is written by the process form's start-up.
extern PLATFORM_API QString gStCodiUsua;
extern PLATFORM_API QString gStPassUsua;
extern PLATFORM_API QString gStTipoUsuario;
extern PLATFORM_API QString gStCodiEmpr;
extern PLATFORM_API QString gStDirIP;
extern PLATFORM_API QString gStParPerIns;
extern PLATFORM_API QString gStNombProg;
extern PLATFORM_API int gInSessionID;
