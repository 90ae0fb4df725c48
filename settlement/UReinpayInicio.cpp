// The form's start-up, its answer to a change of company, the permission rule for
// runs that are not simulations, and the close query.

#include "settlement/UReinpay.h"

#include "settlement/DReinpay.h"

#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/HostSession.h"
#include "platform/hostlib/VInfoAyuda.h"
#include "platform/hostlib/VNDBQbe.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/TabSheet.h"

namespace {

// The programs whose help the employee labels offer: the employee master, the
// contracts and the reinstatement register; the first is asked for again at the end.
const QString ProgramasAyuda = QStringLiteral("\"VBiEmple\", \"VNmContr\", \"VNmSenre\", \"VBiEmple\"");

// The lines of the statement, each ended by a carriage return and a line feed, as the
// settlement request carries them.
QString TextoConCRLF(const TStringList &lineas)
{
    QString texto;
    for (const QString &linea : lineas.Items())
        texto += linea + QStringLiteral("\r\n");
    return texto;
}

// The items of a comma text as a variant array of texts, bounds 0 to count - 1.
Variant ArregloDeTextos(const QString &commaText)
{
    TStringList items;
    items.SetCommaText(commaText);
    Variant arreglo = VarArrayCreate(0, items.Count() - 1, Variant::varVariant);
    for (int i = 0; i < items.Count(); ++i)
        arreglo.PutElement(i, Variant(items[i]));
    return arreglo;
}

} // namespace

void TFrmReinpay::FormCreate(TComponent *sender)
{
    // 1. to 3. The contract query behind the query by example, the program code and
    // the permission, all before the base form's start-up runs the first company
    // change.
    VNDBQbe1->SetDataset(DtmReinpay->QryNmContr);
    DtmReinpay->DtsNmContr->SetDataSet(DtmReinpay->QryNmContr);
    gStNombProg = QStringLiteral("VReinpay");
    gBoPerIns = gStParPerIns == QLatin1String("S");

    try {
        // 4. The base form's start-up: the module server and the first company.
        TFrmFormaProcesos::FormCreate(sender);
        // 5. and 6. The session on the settlement server and the option captions.
        ConectarServidorLiquidacion();
        LeerArchivoINI();
        // 7. Today as the settlement and payment date.
        const QString hoy = DateToStr(Date());
        EdtFecProc->SetText(hoy);
        EdtFecPago->SetText(hoy);
        // 8. No employee and no prototype yet.
        for (TEdit *edit : {EdtNroCont, EdtCodEmpl, EdtNmbEmpl, EdtApeEmpl, EdtCodProt})
            edit->SetText(QString());
    } catch (...) {
        // 9. The permission rule holds whatever failed.
        AplicarPermiso();
        throw;
    }
    AplicarPermiso();

    // 10. and 11. Today as the bonus periods, then the settlement date's copies.
    const QString hoy = DateToStr(Date());
    for (TEdit *edit : {EdtFecInicPrimaE, EdtFecFinaPrimaE, EdtFecInicPrimaL, EdtFecFinaPrimaL})
        edit->SetText(hoy);
    EdtFecProcChange(EdtFecProc);
}

// Without the update permission every run is a simulation.
void TFrmReinpay::AplicarPermiso()
{
    if (gBoPerIns) {
        for (TCheckBox *box : {ChckBoxActualizar, ChcBorraPreno, ChckBxSimula, ChckVencimiento})
            box->SetEnabled(true);
        return;
    }
    ChckBoxActualizar->SetEnabled(false);
    ChcBorraPreno->SetEnabled(false);
    ChckBxSimula->SetChecked(true);
    ChckBxSimula->SetEnabled(false);
    ChckVencimiento->SetEnabled(false);
}

void TFrmReinpay::cmbEmpresaChange(TComponent *sender)
{
    // 1. The contract statement as it stands: the design-time one until a run has
    // rebuilt it.
    gSqlQryNmContNvo = TextoConCRLF(DtmReinpay->QryNmContr->SQL());

    // 2. The base form's company change.
    TFrmFormaProcesos::cmbEmpresaChange(sender);

    // 3. and 4. The run options cleared; clearing the simulation box may ask the
    // simulation question. Without the permission the box is checked again, also
    // when that exchange failed.
    try {
        for (TCheckBox *box : {ChckBoxActualizar, ChcBorraPreno, ChckBxSimula, ChckVencimiento, ChckBoxIndem})
            box->SetChecked(false);
    } catch (...) {
        if (!gBoPerIns)
            ChckBxSimula->SetChecked(true);
        throw;
    }
    if (!gBoPerIns)
        ChckBxSimula->SetChecked(true);

    // 5. The hidden options and the prototype and range inputs.
    LimpiarOpciones();

    // 6. The company row.
    SClientDataSet &empresa = *DtmReinpay->QryGnEmpre;
    empresa.Close();
    empresa.Params().ParamByName(QStringLiteral("PSMCOD_EMPR")).SetAsSmallInt(qint16(Application->Tag()));
    empresa.Open();

    // 7. The pop-up help of the employee labels.
    AsignarAyudaEtiquetas();

    // 8. and 9. No concept chosen, and the new company's lists.
    EdtCodConc->SetText(QString());
    VnCmbConc->SetItemIndex(-1);
    CargarCmbConc();
    CargarCmbProt();

    // 10. The progress tab shows only while a run lasts.
    TbsGrdProgreso->SetTabVisible(false);
}

void TFrmReinpay::LimpiarOpciones()
{
    for (TCheckBox *box : {ChkFecRete, ChkDiaRete, ChckRango, ChckBaseReteMes, ChkBonificacion}) {
        box->SetChecked(false);
        box->SetEnabled(false);
    }
    for (TEdit *edit : {EdtCodProt, EdtNomProt, EdtCodIndem, EdtNomTind, EdtNomBonificacion, EdtProtPrimaExtra,
                        EdtNomProtoExtra})
        edit->SetText(QString());
}

void TFrmReinpay::AsignarAyudaEtiquetas()
{
    Variant programas = VarArrayOf({Variant(ProgramasAyuda)});
    const QString sesion = gStCodiUsua + QLatin1Char(' ') + gStPassUsua + QLatin1Char(' ') + gStCodiEmpr + gStTipoUsuario;
    Variant tipoUsuario(gStTipoUsuario);
    Variant usuario(gStCodiUsua);
    Variant resultados;
    DispInvoke(DCOMCnction->AppServer(), QStringLiteral("BuscarPathProgramaArreglo"),
               {DispArg::ByRef(programas), DispArg::ByVal(Variant(sesion)), DispArg::ByRef(tipoUsuario),
                DispArg::ByRef(usuario), DispArg::ByRef(resultados)});

    const Variant rutas = ArregloDeTextos(VarToStr(resultados.GetElement(0)));
    VInfoAyuda1->AsignarEventosMouseDown({LblCodEmpl, LblNroCont}, rutas);
    VInfoAyuda1->CrearLlavesInformacion(QStringLiteral("cod_empl"), QStringLiteral("COD_EMPL"), LblCodEmpl);
    VInfoAyuda1->CrearLlavesInformacion(QStringLiteral("cod_empl"), QStringLiteral("COD_EMPL"), LblNroCont);
}

void TFrmReinpay::FormCloseQuery(TComponent *, bool &)
{
    // The run in progress needs the form, its worker and the session until it ends:
    // the window stays, and an unload fails, until then.
    if (CorridaEnCurso())
        throw Exception(QStringLiteral("La Liquidación por Reintegro está en proceso. "
                                       "Espere a que termine para cerrar la ventana."));
    // Only a logged-in session has a simulation to settle: none is left after an
    // earlier close, and none came of a start-up whose login failed.
    if (FBoSesionLiquidacion)
        VerificarSimulacion();
    DesconectarServidorLiquidacion();
}
