#include "servers/moduleserver/ProcessProviders.h"

#include "platform/data/ProviderRegistry.h"
#include "platform/data/SqlProvider.h"

#include <QString>

namespace {

// Every active contract with its prototype group, parameters and withholding row, in
// the columns of the client's contract query. The client sends its own statement for
// one employee; this one answers a client that sends none.
const QString Contracts = QStringLiteral(
    "select a.cod_empr, a.cod_empl, a.cod_inte, a.nom_empl "
    ", a.ape_empl, b.nro_cont, b.tip_cont, b.tip_remu "
    ", b.por_remu, b.man_turn, b.tip_sala, b.fec_cont "
    ", b.fec_ingr, b.fec_venc, b.ind_sind, b.cod_carg "
    ", b.cod_esca, b.ide_arbo, b.tip_rete, b.sue_basi "
    ", b.sue_ante, b.reg_cesa, b.fec_deja, b.con_fij1 "
    ", b.con_fij2, b.con_fij3, b.fec_suel, b.fec_fij1 "
    ", b.fec_fij2, b.fec_fij3, ant_fij1, ant_fij2 "
    ", ant_fij3, b.cod_cenp, b.cod_ccos, b.cod_mdej "
    ", b.for_pago, b.cod_tnom, b.cod_gpro, b.cod_arbo "
    ", b.cod_niv1, b.cod_niv2, b.cod_niv3, b.cod_niv4 "
    ", b.cod_niv5, b.cod_niv6, b.cod_niv7, b.rmt_nive "
    ", b.mar_tarj, b.fec_cesa, b.fec_vaca, b.fec_anti "
    ", b.ind_acti, b.fec_nomb, b.res_nomb, c.cal_norm "
    ", c.cod_pare, c.per_uno1, c.per_dos2, c.per_tres "
    ", c.per_cuat, c.per_cinc, c.pro_ret2, c.pro_cesa "
    ", c.pro_pri1, c.pro_pri2, d.num_peri, d.tip_pago "
    ", d.dia_toma, d.tip_ende, d.por_ende, d.val_ende "
    ", d.dia_peri, e.tip_dirf, e.fec_vige, e.val_dirf "
    ", e.ing_gra1, e.ing_gra2, e.por_sem1, e.por_sem2 "
    ", e.dia_sem1, e.dia_sem2, c.pro_cesd, b.obs_erva "
    ", c.pro_adic, c.pro_parc, a.rut_resi, a.est_civi "
    ", d.cal_liqc, d.cal_liqi, d.cal_liqp, d.cal_liqv "
    ", b.tip_pens, c.por_inte, b.reg_sala, b.cod_area "
    ", b.com_flex, b.tip_cnfj, b.sus_patr, e.man_depe "
    ", e.val_salu, e.vig_salu, b.rmt_plan "
    ", b.reg_sala, b.fec_pose, b.res_pose "
    "from bi_emple a, nm_contr b, nm_gprot c, nm_pares d, nm_disrf e "
    "where a.cod_empr = b.cod_empr "
    "and a.cod_empl = b.cod_empl "
    "and b.ind_acti <> 'I' "
    "and b.cod_empr = c.cod_empr "
    "and b.cod_gpro = c.cod_gpro "
    "and c.cod_empr = d.cod_empr "
    "and c.cod_pare = d.cod_pare "
    "and b.cod_empr = e.cod_empr "
    "and b.cod_empl = e.cod_empl "
    "and b.nro_cont = e.nro_cont");

const QString SettlementPrototypes = QStringLiteral(
    "SELECT cod_prot, nom_prot FROM nm_tprot WHERE cod_empr = :CODEMPR AND tip_prot = 'P'");

const QString SettlementPrototype = QStringLiteral(
    "SELECT cod_prot, nom_prot FROM nm_tprot "
    "WHERE cod_empr = :COD_EMPR AND cod_prot = :COD_PROT AND tip_prot = 'P'");

const QString Concepts = QStringLiteral(
    "SELECT cod_conc, nom_conc FROM nm_conce WHERE cod_empr = :PCODEMPR");

// The payroll prototypes a settlement can take its base from, in code order for the
// combo that lists them.
const QString BasePrototypes = QStringLiteral(
    "SELECT COD_PROT, NOM_PROT FROM nm_tprot WHERE cod_empr = :PCODEMPR AND tip_prot = 'N' "
    "ORDER BY COD_PROT");

// The progress row of a company's session, as the settlement server keeps it; the
// program and the user arrive without a value from the process-state display, and
// then rows of every program and user of the session match. The freshest row first.
const QString ProgressRow = QStringLiteral(
    "SELECT COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG, COD_EMPL, NOM_EMPL, NUM_RGPR, NRO_REGI, DES_RGPR "
    "FROM GN_RGPRO "
    "WHERE COD_EMPR = :PSM_COD_EMPR "
    "AND RMT_IPRO = :PIN_RMT_IPRO "
    "AND (:PST_COD_PROG IS NULL OR UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "
    "AND (:PST_COD_USUA IS NULL OR UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA))) "
    "ORDER BY ACT_HORA DESC");

} // namespace

void ProcessProviders::addTo(TProviderRegistry &registry)
{
    // The client's data sets carry their own statements (the contract query is rebuilt
    // for each employee); they run with the client's parameters bound, rows only.
    registry.Add(TSqlProvider(QStringLiteral("DtsPNmContr"), Contracts, poAllowCommandText));
    registry.Add(TSqlProvider(QStringLiteral("DtsPNmPrototipo"), SettlementPrototypes, poAllowCommandText));
    registry.Add(TSqlProvider(QStringLiteral("DtsPNmTprot"), SettlementPrototype, poAllowCommandText));
    registry.Add(TSqlProvider(QStringLiteral("DtsPNmConce"), Concepts, poAllowCommandText));
    registry.Add(TSqlProvider(QStringLiteral("DtsPNmPrototipos"), BasePrototypes, 0));
    registry.Add(TSqlProvider(QStringLiteral("DtsPGnRgpro"), ProgressRow, 0));
}
