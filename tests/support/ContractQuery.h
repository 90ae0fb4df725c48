/*
 * Builds the contract query as a list of lines, with the company and the employee written into its
 * last two conditions. Callers join the lines themselves, so a test can compare the text with the
 * separators it expects.
 */
#pragma once

#include <QString>
#include <QStringList>

// The contract statement of one employee as the process form writes it, a line each:
// every active contract with its group, parameters and withholding rows (fec_pose twice,
// ant_fij1..3 unprefixed), narrowed to the company and the employee.
inline QStringList contractQueryLines(int company, const QString &employee)
{
    // Company and employee are tested on b alone and reach the other tables through the joins: a
    // and e by company and employee, c by company and group, d through c. These are inner joins,
    // so a contract without its row in e gives nothing, and an employee with two active contracts
    // gives two rows. A null ind_acti also drops out, since the comparison is then not true. Every
    // line after the first starts with a space or a comma. For company 1 and employee 79456123 the
    // text ends in "b.cod_empr = 1 and", "b.cod_empl = 79456123".
    return {
        "select a.cod_empr, a.cod_empl, a.nom_empl", ", a.ape_empl, b.nro_cont, b.tip_cont, b.tip_remu",
        ", b.por_remu, b.man_turn, b.tip_sala", ", b.fec_cont, b.fec_ingr, b.fec_venc",
        ", b.ind_sind, b.cod_carg, b.cod_esca", ", b.ide_arbo, b.tip_rete, b.sue_basi",
        ", b.sue_ante, b.reg_cesa, b.fec_deja", ", b.con_fij1, b.con_fij2, b.con_fij3",
        ", b.fec_suel, b.fec_fij1, b.fec_fij2", ", b.fec_fij3, ant_fij1, ant_fij2, ant_fij3",
        ", b.cod_cenp, b.cod_ccos, b.cod_mdej", ", b.for_pago, b.cod_tnom, b.cod_gpro",
        ", b.cod_arbo, b.cod_niv1, b.cod_niv2", ", b.cod_niv3, b.cod_niv4, b.cod_niv5",
        ", b.cod_niv6, b.cod_niv7, b.rmt_nive", ", b.mar_tarj, b.fec_cesa, b.fec_vaca",
        ", b.fec_anti, b.ind_acti, b.fec_nomb, b.res_nomb", ", c.cal_norm, c.cod_pare, c.per_uno1",
        ", c.per_dos2, c.per_tres, c.per_cuat", ", c.per_cinc, c.pro_ret2, c.pro_cesa",
        ", c.pro_pri1, c.pro_pri2, d.num_peri, d.tip_pago, d.dia_toma", ", d.tip_ende, d.por_ende, d.val_ende",
        ", d.dia_peri, e.tip_dirf, e.fec_vige", ", e.val_dirf, e.ing_gra1, e.ing_gra2",
        ", e.por_sem1, e.por_sem2, e.dia_sem1", ", e.dia_sem2, c.pro_cesd, b.obs_erva",
        ", c.pro_adic, c.pro_parc", ", a.rut_resi, a.est_civi",
        ", d.cal_liqc, d.cal_liqi, d.cal_liqp, d.cal_liqv", ", b.tip_pens, c.por_inte, b.fec_pose, b.com_flex",
        ", b.cod_area, b.tip_cnfj, b.sus_patr ", ", a.cod_inte, e.man_depe, e.val_salu, e.vig_salu",
        ", b.rmt_plan", "       , b.reg_sala, b.fec_pose, b.res_pose",
        " from bi_emple a, nm_contr b, nm_gprot c, nm_pares d, nm_disrf e", " where a.cod_empr = b.cod_empr and",
        " a.cod_empl = b.cod_empl and", " b.ind_acti <> 'I' and", " b.cod_empr = c.cod_empr and",
        " b.cod_gpro = c.cod_gpro and", " c.cod_empr = d.cod_empr and", " c.cod_pare = d.cod_pare and",
        " b.cod_empr = e.cod_empr and", " b.cod_empl = e.cod_empl and", " b.nro_cont = e.nro_cont and",
        QStringLiteral(" b.cod_empr = %1 and").arg(company), QStringLiteral(" b.cod_empl = %1").arg(employee),
    };
}
