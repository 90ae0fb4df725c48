// The form's session on the settlement server, the captions of the nine settlement
// options and the exchange that keeps or discards a previous simulation.

#include "settlement/UReinpay.h"

#include "settlement/DReinpay.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/HostSession.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Windows.h"

namespace {

// Sent to the remote function as text; nothing here opens the file.
const QString ArchivoOpciones = QStringLiteral("C:\\VARNEL\\VERSION\\VReinpay.Ini");
// The caption that marks an option as unavailable: its box is hidden and unticked.
const QString CaptionOculta = QStringLiteral("ERROR");
const QString TituloProceso = QStringLiteral("Liquidación por Reintegro");

// A remote function of the settlement server on the form's session: the results go
// in as an empty array and the error text empty; both come back.
Variant EjecutarFuncionRemota(SDCOMConnection &conexion, const QString &funcion, Variant &parametros,
                              Variant &resultados, Variant &error)
{
    resultados = VarArrayCreate(0, -1, Variant::varVariant);
    error = Variant(QString());
    return DispInvoke(conexion.AppServer(), QStringLiteral("ExecRemoteFunction"),
                      {DispArg::ByVal(Variant(funcion)), DispArg::ByRef(parametros), DispArg::ByRef(resultados),
                       DispArg::ByRef(error)});
}

} // namespace

void TFrmReinpay::ConectarServidorLiquidacion()
{
    // Cleared first, so a connection that raises leaves the session marked as closed, even if it
    // was open before.
    FBoSesionLiquidacion = false;
    ConectarServidorRemoto(*DComVDefpay, QStringLiteral("VDefpay"));
    FBoSesionLiquidacion = true;
}

void TFrmReinpay::DesconectarServidorLiquidacion()
{
    DComVDefpay->Close();
    FBoSesionLiquidacion = false;
}

void TFrmReinpay::LeerArchivoINI()
{
    Variant parametros = VarArrayOf({Variant(ArchivoOpciones)});
    Variant resultados;
    Variant error;
    const Variant valor = EjecutarFuncionRemota(*DComVDefpay, QStringLiteral("LeerArchivoINI"), parametros,
                                                resultados, error);
    if (valor != Variant(0))
        throw Exception(QStringLiteral("Error Leyendo Archivo VReinpay.Ini ") + VarToStr(error));

    // A missing element stops the captions there, with the index error of the array.
    const std::vector<TCheckBox *> casillas = CasillasOpciones();
    for (int i = 0; i < int(casillas.size()); ++i)
        casillas[i]->SetCaption(VarToStr(resultados.GetElement(i)));
    // Runs only after all captions are in, so a result with too few elements raises before a box
    // is hidden or ticked.
    for (TCheckBox *casilla : casillas)
        casilla->SetVisible(casilla->Caption() != CaptionOculta);
    // Replaces whatever was ticked before: visible options start ticked, hidden ones unticked, and
    // ArmarDataIn reads these states into the request.
    for (TCheckBox *casilla : casillas)
        casilla->SetChecked(casilla->Caption() != CaptionOculta);
}

void TFrmReinpay::BorrarSimulacion()
{
    // The contract values are the ones ArmarDataIn keeps when it builds a request, so they show
    // the contract as it stood before that run; pai_empr is read afresh from the data set.
    Variant parametros = VarArrayOf({
        Variant(gBoSimulacion),
        Variant(gBoPerIns),
        Variant(gStCodiUsua),
        Variant::FromInteger(DtmReinpay->QryGnEmpre->FieldByName(QStringLiteral("pai_empr"))->AsInteger()),
        Variant(QString()),
        Variant::FromDouble(gDoCodEmpl),
        Variant(gStNroCont),
        Variant::FromDouble(gDoSUE_BASI),
        Variant::FromDouble(gDoSUE_ANTE),
        Variant::FromDouble(gDoCON_FIJ1),
        Variant::FromDouble(gDoCON_FIJ2),
        Variant::FromDouble(gDoCON_FIJ3),
        Variant::FromDate(gDtFEC_SUEL),
    });
    Variant resultados;
    Variant error;
    const Variant valor = EjecutarFuncionRemota(*DComVDefpay, QStringLiteral("BorrarSimulacionReinpay"),
                                                parametros, resultados, error);
    if (valor.AsBoolean())
        throw Exception(QStringLiteral("Error Borrrando Simulación: ") + VarToStr(error));
    // Reached only on success; after a failure the flag keeps the user's answer.
    gBoSimulacion = false;
}

void TFrmReinpay::VerificarSimulacion()
{
    // BitBtnAceptaClick sets gBoSimula from the simulation box once a run has ended without an
    // exception, so a run that was no simulation leads to no question.
    if (!gBoSimula)
        return;
    const int respuesta = Application->MessageBox(
        QStringLiteral("Existe un proceso de Simulación. ¿Desea Actualizarlo?"), TituloProceso,
        MB_YESNO | MB_ICONQUESTION);
    // Yes gives false and any other answer true. Both go on to BorrarSimulacion, which sends the
    // flag as its first parameter.
    gBoSimulacion = respuesta != IDYES;
    // The destructor puts the default cursor back on leaving, also when BorrarSimulacion raises.
    struct TCursorNormal
    {
        ~TCursorNormal() { Screen->SetCursor(crDefault); }
    } cursor;
    BorrarSimulacion();
}

// Ticking the box asks nothing; unticking it raises the question at once, the same one
// BitBtnAceptaClick puts before a run.
void TFrmReinpay::ChckBxSimulaClick(TComponent *)
{
    if (!ChckBxSimula->Checked())
        VerificarSimulacion();
}
