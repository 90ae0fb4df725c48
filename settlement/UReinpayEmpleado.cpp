// Whom a run settles and whether it may start: the employee lookup, the contract query
// of the chosen employee, the validation of the run's inputs and the leaving date of
// the reinstatement register.

#include "settlement/UReinpay.h"

#include "settlement/DReinpay.h"
#include "settlement/UReinpayNumeros.h"

#include "library/DLLUFORM.h"
#include "library/UGnLibre.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/VPField.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"

#include <array>

namespace {

QString CodigoEmpresa()
{
    return IntToStr(Application->Tag());
}

// The contracts of the company registered for reinstatement, whatever their state.
QStringList LineasLupaEmpleados()
{
    return {
        QStringLiteral("SELECT C.NRO_CONT, C.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, B.COD_INTE"),
        QStringLiteral("  FROM NM_CONTR C, BI_EMPLE B, NM_SENRE S"),
        QStringLiteral(" WHERE S.COD_EMPR = C.COD_EMPR AND"),
        QStringLiteral("       S.NRO_CONT = C.NRO_CONT AND"),
        QStringLiteral("       S.COD_EMPL = C.COD_EMPL AND"),
        QStringLiteral("       C.COD_EMPR = B.COD_EMPR AND"),
        QStringLiteral("       C.COD_EMPL = B.COD_EMPL AND"),
        QStringLiteral("       C.COD_EMPR = ") + CodigoEmpresa(),
    };
}

// Every active contract of the employee in the company, with its prototype group, its
// parameters and its withholding row. The employee code arrives as plain digits, so
// nothing typed can change the statement.
QStringList LineasContratos(const QString &codigoEmpleado)
{
    return {
        QStringLiteral("select a.cod_empr, a.cod_empl, a.nom_empl"),
        QStringLiteral(", a.ape_empl, b.nro_cont, b.tip_cont, b.tip_remu"),
        QStringLiteral(", b.por_remu, b.man_turn, b.tip_sala"),
        QStringLiteral(", b.fec_cont, b.fec_ingr, b.fec_venc"),
        QStringLiteral(", b.ind_sind, b.cod_carg, b.cod_esca"),
        QStringLiteral(", b.ide_arbo, b.tip_rete, b.sue_basi"),
        QStringLiteral(", b.sue_ante, b.reg_cesa, b.fec_deja"),
        QStringLiteral(", b.con_fij1, b.con_fij2, b.con_fij3"),
        QStringLiteral(", b.fec_suel, b.fec_fij1, b.fec_fij2"),
        QStringLiteral(", b.fec_fij3, ant_fij1, ant_fij2, ant_fij3"),
        QStringLiteral(", b.cod_cenp, b.cod_ccos, b.cod_mdej"),
        QStringLiteral(", b.for_pago, b.cod_tnom, b.cod_gpro"),
        QStringLiteral(", b.cod_arbo, b.cod_niv1, b.cod_niv2"),
        QStringLiteral(", b.cod_niv3, b.cod_niv4, b.cod_niv5"),
        QStringLiteral(", b.cod_niv6, b.cod_niv7, b.rmt_nive"),
        QStringLiteral(", b.mar_tarj, b.fec_cesa, b.fec_vaca"),
        QStringLiteral(", b.fec_anti, b.ind_acti, b.fec_nomb, b.res_nomb"),
        QStringLiteral(", c.cal_norm, c.cod_pare, c.per_uno1"),
        QStringLiteral(", c.per_dos2, c.per_tres, c.per_cuat"),
        QStringLiteral(", c.per_cinc, c.pro_ret2, c.pro_cesa"),
        QStringLiteral(", c.pro_pri1, c.pro_pri2, d.num_peri, d.tip_pago, d.dia_toma"),
        QStringLiteral(", d.tip_ende, d.por_ende, d.val_ende"),
        QStringLiteral(", d.dia_peri, e.tip_dirf, e.fec_vige"),
        QStringLiteral(", e.val_dirf, e.ing_gra1, e.ing_gra2"),
        QStringLiteral(", e.por_sem1, e.por_sem2, e.dia_sem1"),
        QStringLiteral(", e.dia_sem2, c.pro_cesd, b.obs_erva"),
        QStringLiteral(", c.pro_adic, c.pro_parc"),
        QStringLiteral(", a.rut_resi, a.est_civi"),
        QStringLiteral(", d.cal_liqc, d.cal_liqi, d.cal_liqp, d.cal_liqv"),
        QStringLiteral(", b.tip_pens, c.por_inte, b.fec_pose, b.com_flex"),
        QStringLiteral(", b.cod_area, b.tip_cnfj, b.sus_patr "),
        QStringLiteral(", a.cod_inte, e.man_depe, e.val_salu, e.vig_salu"),
        QStringLiteral(", b.rmt_plan"),
        QStringLiteral("       , b.reg_sala, b.fec_pose, b.res_pose"),
        QStringLiteral(" from bi_emple a, nm_contr b, nm_gprot c, nm_pares d, nm_disrf e"),
        QStringLiteral(" where a.cod_empr = b.cod_empr and"),
        QStringLiteral(" a.cod_empl = b.cod_empl and"),
        QStringLiteral(" b.ind_acti <> 'I' and"),
        QStringLiteral(" b.cod_empr = c.cod_empr and"),
        QStringLiteral(" b.cod_gpro = c.cod_gpro and"),
        QStringLiteral(" c.cod_empr = d.cod_empr and"),
        QStringLiteral(" c.cod_pare = d.cod_pare and"),
        QStringLiteral(" b.cod_empr = e.cod_empr and"),
        QStringLiteral(" b.cod_empl = e.cod_empl and"),
        QStringLiteral(" b.nro_cont = e.nro_cont and"),
        QStringLiteral(" b.cod_empr = ") + CodigoEmpresa() + QStringLiteral(" and"),
        QStringLiteral(" b.cod_empl = ") + codigoEmpleado,
    };
}

const QString ParametroContrato = QStringLiteral("PNRO_CONT");

} // namespace

void TFrmReinpay::VPFCodEmplClick(TComponent *sender)
{
    Q_UNUSED(sender);
    TStringList &sql = VPFCodEmpl->SQL();
    sql.Clear();
    for (const QString &linea : LineasLupaEmpleados())
        sql.Add(linea);

    const std::array<TEdit *, 5> edits{EdtNroCont, EdtCodEmpl, EdtNmbEmpl, EdtApeEmpl, EdtCodInte};
    if (EjecutarCapturaLupa(VPFCodEmpl)) {
        const TStringList &valores = VPFCodEmpl->Valores();
        for (int i = 0; i < int(edits.size()); ++i)
            edits[std::size_t(i)]->SetText(i < valores.Count() ? valores[i] : QString());
    } else {
        for (TEdit *edit : edits)
            edit->SetText(QString());
    }
}

void TFrmReinpay::AbrirQryEmpleado()
{
    SClientDataSet &contratos = *DtmReinpay->QryNmContr;
    contratos.Close();
    contratos.SQL().Clear();

    // No employee chosen, or a code that is no number: the query stays closed, and
    // validation reports that nobody is selected.
    const std::optional<QString> codigo = DigitosDeNumero(EdtCodEmpl->Text());
    if (!codigo)
        return;
    for (const QString &linea : LineasContratos(*codigo))
        contratos.SQL().Add(linea);
    contratos.Open();
}

void TFrmReinpay::ValidarDatos()
{
    // 1. The settlement date, and the length of its year.
    TDateTime fechaProceso = 0;
    if (!TryStrToDate(EdtFecProc->Text(), fechaProceso))
        throw Exception(QStringLiteral("Error en la Fecha de Liquidación"));
    gDtFecProc = fechaProceso;
    gDtFpagode = fechaProceso;
    gDoDiaAnosde = DtmGnLibre->EsBisiesto(DtmGnLibre->Year(gDtFecProc)) ? 366 : 365;

    // 2. The prototype code; a code beyond 16 bits is looked up by its low 16 bits.
    int codigoPrototipo = 0;
    if (!TryStrToInt(EdtCodProt->Text(), codigoPrototipo))
        throw Exception(QStringLiteral("Error En El Código de Prototipo."));
    gSmCodProt = qint16(codigoPrototipo);

    // 3. The company's prototypes, opened once.
    SClientDataSet &prototipos = *DtmReinpay->QryNmPrototipo;
    if (!prototipos.Active()) {
        prototipos.Params().ParamByName(QStringLiteral("CODEMPR")).SetAsInteger(Application->Tag());
        prototipos.Open();
    }

    // 4. The code must name one of the company's prototypes; settling by days, part days counted.
    if (!prototipos.Locate(QStringLiteral("cod_prot"), Variant(gSmCodProt), 0))
        throw Exception(QStringLiteral("Prototipo Inexistente."));
    gStTip_Liqu = QStringLiteral("D");
    gBoDiaParcial = true;

    // 5. A closed query counts as empty.
    if (DtmReinpay->QryNmContr->IsEmpty())
        throw Exception(QStringLiteral("No Hay Empleados Seleccionados"));

    // 6. The run's fixed codes; a simulation is marked as such.
    gChTipLiq = QLatin1Char('N');
    gStActEsta = QStringLiteral("A");
    gBoSimula = false;
    if (ChckBxSimula->Checked()) {
        gBoSimula = true;
        gStActEsta = QStringLiteral("T");
    }
    gBoPrimeraVez = true;
}

TDateTime TFrmReinpay::FechaIniciReincorporacion(const QString &pStNroCont, double pDoCodEmpl)
{
    // 1. A statement of its own at every call; the contract number travels as a
    // parameter, the two codes as plain digits.
    SClientDataSet &temporal = *DtmReinpay->QryTemporal;
    temporal.Close();
    temporal.SQL().Clear();
    temporal.SQL().Add(QStringLiteral("SELECT FEC_DEJA FROM NM_SENRE"));
    temporal.SQL().Add(QStringLiteral(" WHERE COD_EMPR = ") + CodigoEmpresa());
    temporal.SQL().Add(QStringLiteral("   AND NRO_CONT = :") + ParametroContrato);
    temporal.SQL().Add(QStringLiteral("   AND COD_EMPL = ") + DigitosDecimales(pDoCodEmpl));
    temporal.Params().Clear();
    temporal.Params().CreateParam(ftString, ParametroContrato, ptInput).SetAsString(pStNroCont);

    // 2. and 3. The contract must be on record and hold a leaving date.
    temporal.Open();
    if (temporal.IsEmpty())
        throw EConvertError(QStringLiteral("No se puede convertir la fecha de dejación a fecha: el contrato '%1' "
                                           "del empleado %2 no está en el registro de reintegros")
                                .arg(pStNroCont, DigitosDecimales(pDoCodEmpl)));
    const TField &fechaDejacion = *temporal.FieldByName(QStringLiteral("FEC_DEJA"));
    if (fechaDejacion.IsNull())
        throw Exception(QStringLiteral("No hay fecha de dejación en el programa de parámetros."));
    return fechaDejacion.AsDateTime();
}
