#include "host/CReinpay.h"

#include "library/DLLUFORM.h"
#include "library/UGnLibre.h"
#include "platform/hostlib/HostSession.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "settlement/DReinpay.h"
#include "settlement/UEstProc.h"
#include "settlement/UReinpay.h"

TFrmReinpay *gFrmProceso = nullptr;

namespace {

// The host's window owns every window and dialog of the module from here on.
void TomarVentanaAnfitrion(HWND pHandle)
{
    if (!Application)
        throw Exception(QStringLiteral("No existe el objeto de aplicación del anfitrión."));
    gHandleTareas = pHandle;
    Application->SetHandle(gHandleTareas);
}

void EscribirIdentidades()
{
    gStServerGUID = QString::fromUtf16(gStIdentidadGUID);
    gStServerName = QString::fromUtf16(gStIdentidadNombre);
    gStServerGUIDNet = QString::fromUtf16(gStIdentidadGUIDNet);
    gStServerNameNet = QString::fromUtf16(gStIdentidadNombreNet);
    gStPublicKeyToken = QString::fromUtf16(gStIdentidadPublicToken);
}

// Version and date of the client, split at the first ";"; a missing part is empty.
void SepararVersionCliente(const QString &pStCliente)
{
    const qsizetype separador = pStCliente.indexOf(u';');
    gStVersionCliente = separador < 0 ? pStCliente : pStCliente.left(separador);
    gStFechaCliente = separador < 0 ? QString() : pStCliente.mid(separador + 1);
}

template <class T>
void Liberar(T *&pObjeto)
{
    delete pObjeto;
    pObjeto = nullptr;
}

} // namespace

HWND CargarModulo(const TArgumentosCarga &pArgumentos)
{
    TomarVentanaAnfitrion(pArgumentos.Handle);

    gStParSrv = pArgumentos.Servidor;
    gStParUsu = pArgumentos.Usuario;
    gStParPas = pArgumentos.Password;
    gStParEmp = pArgumentos.Empresa;
    gStParHpv = pArgumentos.Parametros;
    gStAliasCnx = pArgumentos.Alias;

    // A blank line stays as it came, and no parameter list is made.
    if (!Trim(gStParHpv).isEmpty())
        ProcesarParametros(gStParHpv);

    gStProtocolo = pArgumentos.Protocolo;
    EscribirIdentidades();
    SepararVersionCliente(pArgumentos.Cliente);

    // Every session variable is set by now: the process form's start-up reads them.
    CrearFormas();
    return gFrmProceso->Handle();
}

void CrearFormas()
{
    Application->CreateForm(DtmReinpay);

    // Constructed directly; the variable is set once the construction has ended.
    auto *libreria = new TDtmGnLibre(Application);
    libreria->AfterConstruction();
    DtmGnLibre = libreria;

    Application->CreateForm(FrmReinpay);
    Application->CreateForm(Captura);
    gFrmProceso = FrmReinpay;
}

void DescargarModulo()
{
    if (FrmReinpay) {
        // The close query asks the simulation question and closes the form's session on
        // the settlement server; its failure leaves here with everything alive.
        FrmReinpay->Close();
        gFrmProceso = nullptr;
        LiberarTrabajadoresAbandonados();
        // Its timer belongs to the application object, which outlives the module's
        // code: it goes before the form whose labels it paints.
        LiberarEstadoProceso();
        Liberar(FrmReinpay);
    }
    Liberar(Captura);
    Liberar(DtmGnLibre);
    Liberar(DtmReinpay);
}
