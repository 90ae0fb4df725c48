-- Tables of the payroll suite that the stand-in application servers answer from.
-- Column types follow the suite's own: SMALLINT for 16-bit codes, INTEGER for 32-bit
-- numbers, NUMERIC(15,0) for identification numbers (they pass 2^31), NUMERIC(p,s) for
-- amounts and rates, CHAR(n) for fixed-width codes, DATETIME for dates (stored as ISO
-- text, "yyyy-MM-ddTHH:mm:ss.zzz", the form the database driver binds date values in),
-- TEXT for memos and BLOB for pictures.

-- Companies.
CREATE TABLE GN_EMPRE (
  COD_EMPR SMALLINT      NOT NULL PRIMARY KEY,
  NOM_EMPR CHAR(80)      NOT NULL,
  NIT_EMPR NUMERIC(15,0) NOT NULL,
  PAI_EMPR SMALLINT,
  BMP_REPO BLOB,
  ACT_USUA VARCHAR(8),
  ACT_HORA DATETIME,
  ACT_ESTA CHAR(1)
);

-- Countries.
CREATE TABLE gn_paise (
  cod_pais SMALLINT    NOT NULL PRIMARY KEY,
  nom_pais VARCHAR(40) NOT NULL,
  abr_pais VARCHAR(8),
  ind_pais INTEGER,
  cod_mone SMALLINT,
  act_usua VARCHAR(8),
  act_hora DATETIME,
  act_esta CHAR(1)
);

-- Political divisions below the country, one table for every level: a department
-- has cod_mpio 0, a municipality cod_loca 0, a locality cod_loca above 0.
CREATE TABLE gn_divip (
  cod_pais SMALLINT    NOT NULL,
  cod_dpto SMALLINT    NOT NULL,
  cod_mpio SMALLINT    NOT NULL DEFAULT 0,
  cod_loca SMALLINT    NOT NULL DEFAULT 0,
  nom_mpio VARCHAR(30) NOT NULL,
  act_usua VARCHAR(8),
  act_hora DATETIME,
  act_esta CHAR(1),
  PRIMARY KEY (cod_pais, cod_dpto, cod_mpio, cod_loca)
);

-- Program master; PAT_PROG is where the suite finds the program's help.
CREATE TABLE GN_PROGR (
  COD_PROG CHAR(8)      NOT NULL PRIMARY KEY,
  NOM_PROG VARCHAR(60),
  PAT_PROG VARCHAR(255),
  ACT_USUA VARCHAR(8),
  ACT_HORA DATETIME,
  ACT_ESTA CHAR(1)
);

-- Error log of a process session.
CREATE TABLE GN_LOGPR (
  ACT_USUA VARCHAR(8)  NOT NULL,
  ACT_HORA DATETIME    NOT NULL,
  ACT_ESTA CHAR(1)     NOT NULL,
  COD_EMPR SMALLINT    NOT NULL,
  RMT_LOGP INTEGER     NOT NULL,
  COD_USUA CHAR(8)     NOT NULL,
  COD_PROG CHAR(8)     NOT NULL,
  FEC_PROC DATETIME,
  HOR_INIC DATETIME,
  HOR_FINA DATETIME,
  IND_ERRO CHAR(1),
  PRIMARY KEY (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG)
);

-- Error-log detail lines. RMT_ERRO is numbered by the database.
CREATE TABLE GN_DLOGE (
  ACT_USUA VARCHAR(8)  NOT NULL,
  ACT_HORA DATETIME    NOT NULL,
  ACT_ESTA CHAR(1)     NOT NULL,
  COD_EMPR SMALLINT    NOT NULL,
  RMT_LOGP INTEGER     NOT NULL,
  COD_USUA CHAR(8)     NOT NULL,
  COD_PROG CHAR(8)     NOT NULL,
  FEC_PROC DATETIME    NOT NULL,
  RMT_ERRO INTEGER     PRIMARY KEY AUTOINCREMENT,
  RMT_THRD INTEGER     NOT NULL DEFAULT 0,
  TXT_ERRO TEXT
);
CREATE INDEX GN_DLOGE_SESION ON GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG);

-- Process register: the progress of a running process, one row per session.
CREATE TABLE GN_RGPRO (
  ACT_USUA VARCHAR(8),
  ACT_HORA DATETIME,
  ACT_ESTA CHAR(1),
  COD_EMPR SMALLINT      NOT NULL,
  RMT_IPRO INTEGER       NOT NULL,
  COD_USUA CHAR(8)       NOT NULL,
  COD_PROG CHAR(8)       NOT NULL,
  COD_EMPL NUMERIC(15,0) NOT NULL DEFAULT 0,
  NOM_EMPL VARCHAR(80),
  NUM_RGPR INTEGER       NOT NULL DEFAULT 0,
  NRO_REGI INTEGER       NOT NULL DEFAULT 0,
  DES_RGPR VARCHAR(255),
  PRIMARY KEY (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG)
);

-- Process flags.
CREATE TABLE GN_DLOGF (
  ACT_USUA VARCHAR(8)  NOT NULL,
  ACT_HORA DATETIME    NOT NULL,
  ACT_ESTA CHAR(1)     NOT NULL,
  COD_EMPR SMALLINT    NOT NULL,
  RMT_LOGP INTEGER     NOT NULL,
  COD_USUA CHAR(8)     NOT NULL,
  COD_PROG CHAR(8)     NOT NULL,
  FEC_PROC DATETIME,
  RMT_FLAG INTEGER     NOT NULL,
  TXT_FLAG TEXT,
  PRIMARY KEY (COD_EMPR, RMT_FLAG)
);

-- Consecutive-number counters, per company and table. Exactly these three columns in
-- this order: the counter's insert names no columns.
CREATE TABLE GN_CORMT (
  COD_EMPR INTEGER     NOT NULL,
  NOM_TABL VARCHAR(30) NOT NULL,
  RMT_MAXI INTEGER
);

-- Employees.
CREATE TABLE bi_emple (
  cod_empr SMALLINT      NOT NULL,
  cod_empl NUMERIC(15,0) NOT NULL,
  cod_inte VARCHAR(15),
  nom_empl VARCHAR(40)   NOT NULL,
  ape_empl VARCHAR(40)   NOT NULL,
  rut_resi VARCHAR(60),
  est_civi CHAR(1),
  act_usua VARCHAR(8),
  act_hora DATETIME,
  act_esta CHAR(1),
  PRIMARY KEY (cod_empr, cod_empl)
);

-- Parameters of a prototype group.
CREATE TABLE nm_pares (
  cod_empr SMALLINT      NOT NULL,
  cod_pare SMALLINT      NOT NULL,
  nom_pare VARCHAR(40),
  num_peri SMALLINT,
  tip_pago CHAR(1),
  dia_toma SMALLINT,
  tip_ende CHAR(1),
  por_ende NUMERIC(7,2),
  val_ende NUMERIC(15,2),
  dia_peri SMALLINT,
  cal_liqc CHAR(1),
  cal_liqi CHAR(1),
  cal_liqp CHAR(1),
  cal_liqv CHAR(1),
  PRIMARY KEY (cod_empr, cod_pare)
);

-- Prototype groups of the contracts.
CREATE TABLE nm_gprot (
  cod_empr SMALLINT     NOT NULL,
  cod_gpro SMALLINT     NOT NULL,
  nom_gpro VARCHAR(40),
  cal_norm CHAR(1),
  cod_pare SMALLINT     NOT NULL,
  per_uno1 SMALLINT,
  per_dos2 SMALLINT,
  per_tres SMALLINT,
  per_cuat SMALLINT,
  per_cinc SMALLINT,
  pro_ret2 SMALLINT,
  pro_cesa SMALLINT,
  pro_pri1 SMALLINT,
  pro_pri2 SMALLINT,
  pro_cesd SMALLINT,
  pro_adic SMALLINT,
  pro_parc SMALLINT,
  por_inte NUMERIC(7,2),
  PRIMARY KEY (cod_empr, cod_gpro)
);

-- Contracts. ant_fij1..3 live here only: the contract query names them without a
-- table prefix.
CREATE TABLE nm_contr (
  cod_empr SMALLINT      NOT NULL,
  cod_empl NUMERIC(15,0) NOT NULL,
  nro_cont CHAR(12)      NOT NULL,
  tip_cont CHAR(1),
  tip_remu CHAR(1),
  por_remu NUMERIC(7,2),
  man_turn CHAR(1),
  tip_sala CHAR(1),
  fec_cont DATETIME,
  fec_ingr DATETIME,
  fec_venc DATETIME,
  ind_sind CHAR(1),
  cod_carg INTEGER,
  cod_esca SMALLINT,
  ide_arbo INTEGER,
  tip_rete CHAR(1),
  sue_basi NUMERIC(15,2),
  sue_ante NUMERIC(15,2),
  reg_cesa CHAR(1),
  fec_deja DATETIME,
  con_fij1 NUMERIC(15,2),
  con_fij2 NUMERIC(15,2),
  con_fij3 NUMERIC(15,2),
  fec_suel DATETIME,
  fec_fij1 DATETIME,
  fec_fij2 DATETIME,
  fec_fij3 DATETIME,
  ant_fij1 NUMERIC(15,2),
  ant_fij2 NUMERIC(15,2),
  ant_fij3 NUMERIC(15,2),
  cod_cenp INTEGER,
  cod_ccos VARCHAR(10),
  cod_mdej SMALLINT,
  for_pago CHAR(1),
  cod_tnom SMALLINT,
  cod_gpro SMALLINT      NOT NULL,
  cod_arbo INTEGER,
  cod_niv1 VARCHAR(10),
  cod_niv2 VARCHAR(10),
  cod_niv3 VARCHAR(10),
  cod_niv4 VARCHAR(10),
  cod_niv5 VARCHAR(10),
  cod_niv6 VARCHAR(10),
  cod_niv7 VARCHAR(10),
  rmt_nive INTEGER,
  mar_tarj CHAR(1),
  fec_cesa DATETIME,
  fec_vaca DATETIME,
  fec_anti DATETIME,
  ind_acti CHAR(1)       NOT NULL DEFAULT 'A',
  fec_nomb DATETIME,
  res_nomb VARCHAR(20),
  obs_erva VARCHAR(255),
  tip_pens CHAR(1),
  reg_sala CHAR(1),
  cod_area SMALLINT,
  com_flex NUMERIC(15,2),
  tip_cnfj CHAR(1),
  sus_patr CHAR(1),
  rmt_plan INTEGER,
  fec_pose DATETIME,
  res_pose VARCHAR(20),
  act_usua VARCHAR(8),
  act_hora DATETIME,
  act_esta CHAR(1),
  PRIMARY KEY (cod_empr, cod_empl, nro_cont)
);

-- Withholding data of a contract.
CREATE TABLE nm_disrf (
  cod_empr SMALLINT      NOT NULL,
  cod_empl NUMERIC(15,0) NOT NULL,
  nro_cont CHAR(12)      NOT NULL,
  tip_dirf CHAR(1),
  fec_vige DATETIME,
  val_dirf NUMERIC(15,2),
  ing_gra1 NUMERIC(15,2),
  ing_gra2 NUMERIC(15,2),
  por_sem1 NUMERIC(7,2),
  por_sem2 NUMERIC(7,2),
  dia_sem1 SMALLINT,
  dia_sem2 SMALLINT,
  man_depe CHAR(1),
  val_salu NUMERIC(15,2),
  vig_salu DATETIME,
  PRIMARY KEY (cod_empr, cod_empl, nro_cont)
);

-- Contracts registered for reinstatement, with the date the employee left.
CREATE TABLE NM_SENRE (
  COD_EMPR SMALLINT      NOT NULL,
  COD_EMPL NUMERIC(15,0) NOT NULL,
  NRO_CONT CHAR(12)      NOT NULL,
  FEC_DEJA DATETIME,
  FEC_REIN DATETIME,
  OBS_SENR VARCHAR(255),
  ACT_USUA VARCHAR(8),
  ACT_HORA DATETIME,
  ACT_ESTA CHAR(1),
  PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT)
);

-- Prototypes: tip_prot 'P' settlement prototypes, 'N' payroll (base) prototypes.
CREATE TABLE nm_tprot (
  cod_empr SMALLINT NOT NULL,
  cod_prot SMALLINT NOT NULL,
  nom_prot CHAR(40) NOT NULL,
  tip_prot CHAR(1)  NOT NULL,
  PRIMARY KEY (cod_empr, cod_prot)
);

-- Payroll concepts.
CREATE TABLE nm_conce (
  cod_empr SMALLINT NOT NULL,
  cod_conc SMALLINT NOT NULL,
  nom_conc CHAR(40) NOT NULL,
  PRIMARY KEY (cod_empr, cod_conc)
);

-- Indemnity ranges, in years of service.
CREATE TABLE nm_tinde (
  cod_empr SMALLINT     NOT NULL,
  cod_tind SMALLINT     NOT NULL,
  nom_tind VARCHAR(40)  NOT NULL,
  ano_desd NUMERIC(5,2),
  ano_hast NUMERIC(5,2),
  dia_inde NUMERIC(7,2),
  PRIMARY KEY (cod_empr, cod_tind)
);
