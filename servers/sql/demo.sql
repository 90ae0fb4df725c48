-- Demonstration rows: two companies, their employees and contracts, the reinstatement
-- register, prototypes, concepts, indemnity ranges, programs, countries and divisions.

INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO, ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (1, 'VARNEL DEMOSTRACION S.A.', 900123456, 57,
   x'89504E470D0A1A0A0000000D49484452000000100000000808020000007F14E8C0000000134944415478DA6390F79B45126218D5400B0D0077E4838157480DE90000000049454E44AE426082',
   'ADMIN', '2024-01-02T08:00:00.000', 'A'),
  (2, 'COMERCIAL ANDINA LTDA.', 800987654, 58, NULL, 'ADMIN', '2024-01-02T08:00:00.000', 'A');

INSERT INTO gn_paise (cod_pais, nom_pais, abr_pais, ind_pais, cod_mone, act_usua, act_hora, act_esta) VALUES
  (0,  'SIN PAIS',  'NN',  0,  0, 'ADMIN', '2024-01-02T08:00:00.000', 'A'),
  (57, 'COLOMBIA',  'COL', 57, 1, 'ADMIN', '2024-01-02T08:00:00.000', 'A'),
  (58, 'VENEZUELA', 'VEN', 58, 2, 'ADMIN', '2024-01-02T08:00:00.000', 'A');

INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) VALUES
  (57, 11, 0, 0, 'BOGOTA D.C.'),
  (57, 11, 1, 0, 'BOGOTA'),
  (57, 11, 1, 1, 'USAQUEN'),
  (57, 11, 1, 2, 'CHAPINERO'),
  (57, 5,  0, 0, 'ANTIOQUIA'),
  (57, 5,  1, 0, 'MEDELLIN'),
  (57, 5,  1, 1, 'EL POBLADO'),
  (57, 5,  2, 0, 'ENVIGADO'),
  (58, 1,  0, 0, 'DISTRITO CAPITAL'),
  (58, 1,  1, 0, 'CARACAS'),
  (58, 1,  1, 1, 'LIBERTADOR');

INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, PAT_PROG) VALUES
  ('VReinpay', 'Liquidación por Reintegro', 'C:\VARNEL\VERSION\Ayuda\VReinpay.chm'),
  ('VDefpay',  'Liquidación Definitiva',    'C:\VARNEL\VERSION\Ayuda\VDefpay.chm'),
  ('VBiEmple', 'Maestro de Empleados',      'C:\VARNEL\VERSION\Ayuda\VBiEmple.chm'),
  ('VNmContr', 'Contratos de Empleados',    'C:\VARNEL\VERSION\Ayuda\VNmContr.chm'),
  ('VNmSenre', 'Registro de Reintegros',    'C:\VARNEL\VERSION\Ayuda\VNmSenre.chm');

INSERT INTO bi_emple (cod_empr, cod_empl, cod_inte, nom_empl, ape_empl, rut_resi, est_civi) VALUES
  (1, 3012345678, 'E001', 'MARIA FERNANDA', 'GOMEZ RUIZ',    'CL 100 # 15-20', 'S'),
  (1, 79456123,   'E002', 'CARLOS ANDRES',  'PEREZ LOPEZ',   'KR 7 # 45-10',   'C'),
  (1, 5234567890, 'E003', 'JOSE LUIS',      'MARTINEZ DIAZ', 'CL 80 # 20-31',  'C'),
  (1, 1098765432, 'E004', 'ANA LUCIA',      'TORRES VEGA',   'AV 68 # 3-12',   'S'),
  (1, 4400112233, 'E005', 'PEDRO',          'RAMIREZ SOTO',  'CL 26 # 50-01',  'U'),
  (2, 2750000001, 'A001', 'LAURA',          'CASTRO MEJIA',  'AV URDANETA 12', 'S'),
  (1, 1020304050, 'E006', 'SANDRA MILENA',  'OSPINA CARDENAS', 'CL 53 # 9-44', 'C');

INSERT INTO nm_pares (cod_empr, cod_pare, nom_pare, num_peri, tip_pago, dia_toma, tip_ende, por_ende, val_ende, dia_peri, cal_liqc, cal_liqi, cal_liqp, cal_liqv) VALUES
  (1, 1, 'PARAMETROS QUINCENALES', 24, 'Q', 15, 'N', 0, 0, 15, 'S', 'S', 'S', 'S'),
  (2, 1, 'PARAMETROS MENSUALES',   12, 'M', 30, 'N', 0, 0, 30, 'S', 'S', 'S', 'N');

INSERT INTO nm_gprot (cod_empr, cod_gpro, nom_gpro, cal_norm, cod_pare, per_uno1, per_dos2, per_tres, per_cuat, per_cinc, pro_ret2, pro_cesa, pro_pri1, pro_pri2, pro_cesd, pro_adic, pro_parc, por_inte) VALUES
  (1, 1, 'EMPLEADOS ADMINISTRATIVOS', 'S', 1, 1, 2, 3, 4, 5, 20, 21, 22, 23, 24, 25, 26, 12),
  (1, 2, 'OPERARIOS',                 'S', 1, 1, 2, 3, 4, 5, 20, 21, 22, 23, 24, 25, 26, 12),
  (2, 1, 'PERSONAL',                  'S', 1, 1, 2, 0, 0, 0, 20, 21, 22, 23, 24, 25, 26, 12);

INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, tip_remu, por_remu, tip_sala, fec_cont, fec_ingr, fec_venc,
                      sue_basi, sue_ante, con_fij1, con_fij2, con_fij3, fec_suel, ant_fij1, ant_fij2, ant_fij3,
                      cod_ccos, for_pago, cod_tnom, cod_gpro, ind_acti, reg_sala, fec_deja) VALUES
  (1, 3012345678, '000000000101', 'I', 'F', 100, 'B', '2015-03-01T00:00:00.000', '2015-03-01T00:00:00.000', NULL,
   4500000, 4200000, 350000, 0, 0, '2023-01-01T00:00:00.000', 300000, 0, 0,
   'ADM01', 'T', 1, 1, 'A', 'N', '2023-06-30T00:00:00.000'),
  (1, 79456123, '000000000201', 'I', 'F', 100, 'B', '2012-07-16T00:00:00.000', '2012-07-16T00:00:00.000', NULL,
   2800000.50, 2600000, 120000, 80000, 0, '2023-02-01T00:00:00.000', 100000, 80000, 0,
   'PRD02', 'T', 1, 2, 'A', 'N', '2023-08-15T00:00:00.000'),
  (1, 79456123, '000000000202', 'F', 'V', 50, 'B', '2020-01-13T00:00:00.000', '2020-01-13T00:00:00.000', '2024-01-12T00:00:00.000',
   1300000, 1160000, 0, 0, 0, '2023-02-01T00:00:00.000', 0, 0, 0,
   'PRD02', 'T', 1, 2, 'A', 'N', '2023-08-15T00:00:00.000'),
  (1, 5234567890, '000000000301', 'I', 'F', 100, 'B', '2010-05-03T00:00:00.000', '2010-05-03T00:00:00.000', NULL,
   3100000, 3000000, 0, 0, 0, '2022-01-01T00:00:00.000', 0, 0, 0,
   'ADM01', 'T', 1, 1, 'I', 'N', '2022-11-30T00:00:00.000'),
  (1, 1098765432, '000000000401', 'I', 'F', 100, 'B', '2018-09-10T00:00:00.000', '2018-09-10T00:00:00.000', NULL,
   2200000, 2100000, 0, 0, 0, '2023-01-01T00:00:00.000', 0, 0, 0,
   'ADM01', 'T', 1, 1, 'A', 'N', NULL),
  (1, 4400112233, '000000000501', 'I', 'F', 100, 'B', '2019-02-01T00:00:00.000', '2019-02-01T00:00:00.000', NULL,
   1800000, 1750000, 0, 0, 0, '2023-01-01T00:00:00.000', 0, 0, 0,
   'PRD02', 'T', 1, 2, 'A', 'N', NULL),
  (2, 2750000001, '000000000601', 'I', 'F', 100, 'B', '2016-04-04T00:00:00.000', '2016-04-04T00:00:00.000', NULL,
   5200000, 5000000, 400000, 0, 0, '2023-03-01T00:00:00.000', 380000, 0, 0,
   'GER01', 'T', 1, 1, 'A', 'N', '2023-09-30T00:00:00.000'),
  (1, 1020304050, '000000000701', 'I', 'F', 100, 'B', '2014-02-03T00:00:00.000', '2014-02-03T00:00:00.000', NULL,
   3650000, 3400000, 150000, 0, 0, '2023-03-01T00:00:00.000', 140000, 0, 0,
   'ADM01', 'T', 1, 1, 'A', 'N', '2023-10-31T00:00:00.000'),
  (1, 1020304050, '000000000702', 'F', 'F', 100, 'B', '2021-06-01T00:00:00.000', '2021-06-01T00:00:00.000', '2024-05-31T00:00:00.000',
   1450000, 1300000, 0, 0, 0, '2023-03-01T00:00:00.000', 0, 0, 0,
   'PRD02', 'T', 1, 2, 'A', 'N', NULL);

INSERT INTO nm_disrf (cod_empr, cod_empl, nro_cont, tip_dirf, fec_vige, val_dirf, ing_gra1, ing_gra2, por_sem1, por_sem2, dia_sem1, dia_sem2, man_depe, val_salu, vig_salu) VALUES
  (1, 3012345678, '000000000101', 'P', '2023-01-01T00:00:00.000', 0, 0, 0, 4.5, 0, 180, 0, 'N', 180000, '2023-01-01T00:00:00.000'),
  (1, 79456123,   '000000000201', 'P', '2023-01-01T00:00:00.000', 0, 0, 0, 0,   0, 0,   0, 'S', 112000, '2023-01-01T00:00:00.000'),
  (1, 79456123,   '000000000202', 'P', '2023-01-01T00:00:00.000', 0, 0, 0, 0,   0, 0,   0, 'N', 52000,  '2023-01-01T00:00:00.000'),
  (1, 5234567890, '000000000301', 'P', '2022-01-01T00:00:00.000', 0, 0, 0, 0,   0, 0,   0, 'N', 124000, '2022-01-01T00:00:00.000'),
  (1, 1098765432, '000000000401', 'P', '2023-01-01T00:00:00.000', 0, 0, 0, 0,   0, 0,   0, 'N', 88000,  '2023-01-01T00:00:00.000'),
  (1, 4400112233, '000000000501', 'P', '2023-01-01T00:00:00.000', 0, 0, 0, 0,   0, 0,   0, 'N', 72000,  '2023-01-01T00:00:00.000'),
  (2, 2750000001, '000000000601', 'P', '2023-01-01T00:00:00.000', 0, 0, 0, 6.2, 0, 180, 0, 'N', 208000, '2023-01-01T00:00:00.000'),
  (1, 1020304050, '000000000701', 'P', '2023-01-01T00:00:00.000', 0, 0, 0, 0,   0, 0,   0, 'S', 146000, '2023-01-01T00:00:00.000'),
  (1, 1020304050, '000000000702', 'P', '2023-01-01T00:00:00.000', 0, 0, 0, 0,   0, 0,   0, 'N', 58000,  '2023-01-01T00:00:00.000');

-- Registered for reinstatement: all but employee 4400112233 and the second contract
-- of 1020304050; 1098765432 has no leaving date recorded yet.
--
-- The demonstration run: employee 1020304050 (SANDRA MILENA OSPINA CARDENAS, company
-- 1) has two active contracts. The first, 000000000701, is registered with its leaving
-- date (2023-10-31), so the process form validates the run and asks the settlement
-- server for it; the second, 000000000702, is not registered, so the server rejects it
-- ("El contrato 000000000702 del empleado 1020304050 no está en el registro de
-- reintegros.") and the run ends with the server's log rows in the error report.
INSERT INTO NM_SENRE (COD_EMPR, COD_EMPL, NRO_CONT, FEC_DEJA, FEC_REIN, OBS_SENR) VALUES
  (1, 3012345678, '000000000101', '2023-06-30T00:00:00.000', '2024-02-01T00:00:00.000', 'REINTEGRO POR FALLO JUDICIAL'),
  (1, 79456123,   '000000000201', '2023-08-15T00:00:00.000', '2024-03-01T00:00:00.000', 'REINTEGRO ORDENADO'),
  (1, 79456123,   '000000000202', '2023-08-15T00:00:00.000', '2024-03-01T00:00:00.000', 'REINTEGRO ORDENADO'),
  (1, 5234567890, '000000000301', '2022-11-30T00:00:00.000', NULL,                      'CONTRATO INACTIVO'),
  (1, 1098765432, '000000000401', NULL,                      '2024-04-01T00:00:00.000', 'SIN FECHA DE DEJACION'),
  (2, 2750000001, '000000000601', '2023-09-30T00:00:00.000', '2024-05-02T00:00:00.000', 'REINTEGRO VOLUNTARIO'),
  (1, 1020304050, '000000000701', '2023-10-31T00:00:00.000', '2024-04-15T00:00:00.000', 'REINTEGRO POR ACUERDO');

INSERT INTO nm_tprot (cod_empr, cod_prot, nom_prot, tip_prot) VALUES
  (1, 1,  'LIQUIDACION POR REINTEGRO', 'P'),
  (1, 2,  'LIQUIDACION DEFINITIVA',    'P'),
  (1, 10, 'NOMINA QUINCENAL',          'N'),
  (1, 11, 'NOMINA MENSUAL',            'N'),
  (2, 1,  'LIQUIDACION POR REINTEGRO', 'P'),
  (2, 10, 'NOMINA MENSUAL',            'N');

INSERT INTO nm_conce (cod_empr, cod_conc, nom_conc) VALUES
  (1, 1,   'SUELDO BASICO'),
  (1, 105, 'BONIFICACION POR REINTEGRO'),
  (1, 210, 'PRIMA EXTRALEGAL'),
  (2, 1,   'SUELDO BASICO'),
  (2, 105, 'BONIFICACION POR REINTEGRO');

INSERT INTO nm_tinde (cod_empr, cod_tind, nom_tind, ano_desd, ano_hast, dia_inde) VALUES
  (1, 1, 'MENOS DE UN AÑO',     0, 1,  30),
  (1, 2, 'DE UNO A CINCO AÑOS', 1, 5,  20),
  (1, 3, 'MAS DE CINCO AÑOS',   5, 99, 15),
  (2, 1, 'RANGO UNICO',         0, 99, 20);

-- An earlier session's error log, as the settlement server leaves it (codes
-- blank-padded to their width).
INSERT INTO GN_LOGPR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, HOR_INIC, HOR_FINA, IND_ERRO) VALUES
  ('ADMIN', '2024-01-15T10:00:00.000', 'A', 1, 1, 'ADMIN   ', 'VREINPAY', '2024-01-15T00:00:00.000', '2024-01-15T10:00:00.000', '2024-01-15T10:02:30.000', 'S');

INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) VALUES
  ('ADMIN', '2024-01-15T10:01:00.000', 'A', 1, 1, 'ADMIN   ', 'VREINPAY', '2024-01-15T00:00:00.000', 0, '<b>79456123</b>  El contrato 000000000202 no tiene prima extralegal definida.'),
  ('ADMIN', '2024-01-15T10:02:00.000', 'A', 1, 1, 'ADMIN   ', 'VREINPAY', '2024-01-15T00:00:00.000', 0, '<b>79456123</b>  Sin novedades de vacaciones en el periodo.');
