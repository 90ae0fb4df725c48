/*
 * Builds one data module in code: seven client data sets with their persistent fields and
 * parameters, a data source and a PDF export. The constructor makes each data set through
 * CreateQuery, which names it, gives it a provider and leaves the server to BindToFormConnection,
 * because the connection belongs to a form created later. The contract fields come from a table,
 * and CreateContractFields then fetches by name the few the module keeps typed. Component names
 * are the data set's name plus the column, so a data set must have its name before any field is
 * added. Nothing is opened here, and parameters are declared without values, which must be set
 * before an opening.
 */
#include "settlement/DReinpay.h"

#include "platform/data/Fields.h"
#include "platform/data/SClientDataSet.h"
#include "platform/oleauto/CustomRemoteServer.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DataSource.h"

#include <initializer_list>

// The constructor does not set this pointer, so the code that creates the module has to. The
// destructor puts it back to null, which lets a null test tell whether the module still exists.
TDtmReinpay *DtmReinpay = nullptr;

namespace {

// The connection of the process form, named before the form exists.
const QString FormConnection = QStringLiteral("FrmReinpay.DCOMCnction");

// One column of the contract query, held as data so that a single loop can create all the fields.
// Type picks the field class and Size is the text length, with 0 for the numeric and date columns,
// which take none. Adding a column means adding a row here and the column in the statement below.
struct TContractField
{
    // Serves both as the field name and as the tail of the component name. The lookups at the end
    // of CreateContractFields repeat some of these names, so renaming one only here makes the
    // constructor throw.
    const char *Name;
    const char *Alias; // the table the design-time statement reads it from; "" for none
    TFieldType Type;
    int Size;
    const char16_t *Label;
};

// The persistent fields of the contract query in field order: employee (a), contract
// (b), prototype group (c), parameters (d), withholding (e). ant_fij1..3 are selected
// without a table prefix, as the suite's contract query always has.
const TContractField ContractFields[] = {
    {"cod_empr", "a", ftSmallint, 0, u"Empresa"},
    {"cod_empl", "a", ftFloat, 0, u"Identificación"},
    {"cod_inte", "a", ftString, 15, u"Código Interno"},
    {"nom_empl", "a", ftString, 40, u"Nombres"},
    {"ape_empl", "a", ftString, 40, u"Apellidos"},
    {"nro_cont", "b", ftString, 12, u"Nro. Contrato"},
    {"tip_cont", "b", ftString, 1, u"Tipo de Contrato"},
    {"tip_remu", "b", ftString, 1, u"Tipo de Remuneración"},
    {"por_remu", "b", ftFloat, 0, u"Porcentaje de Remuneración"},
    {"man_turn", "b", ftString, 1, u"Maneja Turnos"},
    {"tip_sala", "b", ftString, 1, u"Tipo de Salario"},
    {"fec_cont", "b", ftDateTime, 0, u"Fecha de Contrato"},
    {"fec_ingr", "b", ftDateTime, 0, u"Fecha de Ingreso"},
    {"fec_venc", "b", ftDateTime, 0, u"Fecha de Vencimiento"},
    {"ind_sind", "b", ftString, 1, u"Sindicalizado"},
    {"cod_carg", "b", ftInteger, 0, u"Cargo"},
    {"cod_esca", "b", ftSmallint, 0, u"Escalafón"},
    {"ide_arbo", "b", ftInteger, 0, u"Nodo del Árbol"},
    {"tip_rete", "b", ftString, 1, u"Tipo de Retención"},
    {"sue_basi", "b", ftFloat, 0, u"Sueldo Básico"},
    {"sue_ante", "b", ftFloat, 0, u"Sueldo Anterior"},
    {"reg_cesa", "b", ftString, 1, u"Régimen de Cesantías"},
    {"fec_deja", "b", ftDateTime, 0, u"Fecha de Dejación"},
    {"con_fij1", "b", ftFloat, 0, u"Concepto Fijo 1"},
    {"con_fij2", "b", ftFloat, 0, u"Concepto Fijo 2"},
    {"con_fij3", "b", ftFloat, 0, u"Concepto Fijo 3"},
    {"fec_suel", "b", ftDateTime, 0, u"Fecha Sueldo"},
    {"fec_fij1", "b", ftDateTime, 0, u"Fecha Concepto Fijo 1"},
    {"fec_fij2", "b", ftDateTime, 0, u"Fecha Concepto Fijo 2"},
    {"fec_fij3", "b", ftDateTime, 0, u"Fecha Concepto Fijo 3"},
    {"ant_fij1", "", ftFloat, 0, u"Anterior Concepto Fijo 1"},
    {"ant_fij2", "", ftFloat, 0, u"Anterior Concepto Fijo 2"},
    {"ant_fij3", "", ftFloat, 0, u"Anterior Concepto Fijo 3"},
    {"cod_cenp", "b", ftInteger, 0, u"Centro de Producción"},
    {"cod_ccos", "b", ftString, 10, u"Centro de Costo"},
    {"cod_mdej", "b", ftSmallint, 0, u"Motivo de Dejación"},
    {"for_pago", "b", ftString, 1, u"Forma de Pago"},
    {"cod_tnom", "b", ftSmallint, 0, u"Tipo de Nómina"},
    {"cod_gpro", "b", ftSmallint, 0, u"Grupo de Prototipos"},
    {"cod_arbo", "b", ftInteger, 0, u"Árbol"},
    {"cod_niv1", "b", ftString, 10, u"Nivel 1"},
    {"cod_niv2", "b", ftString, 10, u"Nivel 2"},
    {"cod_niv3", "b", ftString, 10, u"Nivel 3"},
    {"cod_niv4", "b", ftString, 10, u"Nivel 4"},
    {"cod_niv5", "b", ftString, 10, u"Nivel 5"},
    {"cod_niv6", "b", ftString, 10, u"Nivel 6"},
    {"cod_niv7", "b", ftString, 10, u"Nivel 7"},
    {"rmt_nive", "b", ftInteger, 0, u"Consecutivo de Nivel"},
    {"mar_tarj", "b", ftString, 1, u"Marca Tarjeta"},
    {"fec_cesa", "b", ftDateTime, 0, u"Fecha de Cesantías"},
    {"fec_vaca", "b", ftDateTime, 0, u"Fecha de Vacaciones"},
    {"fec_anti", "b", ftDateTime, 0, u"Fecha de Antigüedad"},
    {"ind_acti", "b", ftString, 1, u"Estado"},
    {"fec_nomb", "b", ftDateTime, 0, u"Fecha de Nombramiento"},
    {"res_nomb", "b", ftString, 20, u"Resolución de Nombramiento"},
    {"cal_norm", "c", ftString, 1, u"Cálculo Normal"},
    {"cod_pare", "c", ftSmallint, 0, u"Parámetros"},
    {"per_uno1", "c", ftSmallint, 0, u"Periodo Uno"},
    {"per_dos2", "c", ftSmallint, 0, u"Periodo Dos"},
    {"per_tres", "c", ftSmallint, 0, u"Periodo Tres"},
    {"per_cuat", "c", ftSmallint, 0, u"Periodo Cuatro"},
    {"per_cinc", "c", ftSmallint, 0, u"Periodo Cinco"},
    {"pro_ret2", "c", ftSmallint, 0, u"Prototipo Retención 2"},
    {"pro_cesa", "c", ftSmallint, 0, u"Prototipo Cesantías"},
    {"pro_pri1", "c", ftSmallint, 0, u"Prototipo Prima 1"},
    {"pro_pri2", "c", ftSmallint, 0, u"Prototipo Prima 2"},
    {"num_peri", "d", ftSmallint, 0, u"Número de Periodos"},
    {"tip_pago", "d", ftString, 1, u"Tipo de Pago"},
    {"dia_toma", "d", ftSmallint, 0, u"Días a Tomar"},
    {"tip_ende", "d", ftString, 1, u"Tipo de Endeudamiento"},
    {"por_ende", "d", ftFloat, 0, u"Porcentaje de Endeudamiento"},
    {"val_ende", "d", ftFloat, 0, u"Valor de Endeudamiento"},
    {"dia_peri", "d", ftSmallint, 0, u"Días del Periodo"},
    {"tip_dirf", "e", ftString, 1, u"Tipo de Retención en la Fuente"},
    {"fec_vige", "e", ftDateTime, 0, u"Fecha de Vigencia"},
    {"val_dirf", "e", ftFloat, 0, u"Valor Retención"},
    {"ing_gra1", "e", ftFloat, 0, u"Ingreso Gravado 1"},
    {"ing_gra2", "e", ftFloat, 0, u"Ingreso Gravado 2"},
    {"por_sem1", "e", ftFloat, 0, u"Porcentaje Semestre 1"},
    {"por_sem2", "e", ftFloat, 0, u"Porcentaje Semestre 2"},
    {"dia_sem1", "e", ftSmallint, 0, u"Días Semestre 1"},
    {"dia_sem2", "e", ftSmallint, 0, u"Días Semestre 2"},
    {"pro_cesd", "c", ftSmallint, 0, u"Prototipo Cesantías Definitivas"},
    {"obs_erva", "b", ftString, 255, u"Observaciones"},
    {"pro_adic", "c", ftSmallint, 0, u"Prototipo Adicional"},
    {"pro_parc", "c", ftSmallint, 0, u"Prototipo Parcial"},
    {"rut_resi", "a", ftString, 60, u"Dirección de Residencia"},
    {"est_civi", "a", ftString, 1, u"Estado Civil"},
    {"cal_liqc", "d", ftString, 1, u"Liquida Cesantías"},
    {"cal_liqi", "d", ftString, 1, u"Liquida Intereses"},
    {"cal_liqp", "d", ftString, 1, u"Liquida Prima"},
    {"cal_liqv", "d", ftString, 1, u"Liquida Vacaciones"},
    {"tip_pens", "b", ftString, 1, u"Tipo de Pensión"},
    {"por_inte", "c", ftFloat, 0, u"Porcentaje de Intereses"},
    {"reg_sala", "b", ftString, 1, u"Régimen Salarial"},
    {"cod_area", "b", ftSmallint, 0, u"Área"},
    {"com_flex", "b", ftFloat, 0, u"Compensación Flexible"},
    {"tip_cnfj", "b", ftString, 1, u"Tipo de Concepto Fijo"},
    {"sus_patr", "b", ftString, 1, u"Sustitución Patronal"},
    {"man_depe", "e", ftString, 1, u"Maneja Dependientes"},
    {"val_salu", "e", ftFloat, 0, u"Valor Salud"},
    {"vig_salu", "e", ftDateTime, 0, u"Vigencia Salud"},
    {"rmt_plan", "b", ftInteger, 0, u"Planta"},
};

// The statement the contract query holds until the run rebuilds it for one employee;
// the company change keeps it as it is, and it travels in the settlement request.
const char16_t *const ContractQueryLines[] = {
    u"select a.cod_empr, a.cod_empl, a.cod_inte, a.nom_empl",
    u", a.ape_empl, b.nro_cont, b.tip_cont, b.tip_remu",
    u", b.por_remu, b.man_turn, b.tip_sala, b.fec_cont",
    u", b.fec_ingr, b.fec_venc, b.ind_sind, b.cod_carg",
    u", b.cod_esca, b.ide_arbo, b.tip_rete, b.sue_basi",
    u", b.sue_ante, b.reg_cesa, b.fec_deja, b.con_fij1",
    u", b.con_fij2, b.con_fij3, b.fec_suel, b.fec_fij1",
    u", b.fec_fij2, b.fec_fij3, ant_fij1, ant_fij2",
    u", ant_fij3, b.cod_cenp, b.cod_ccos, b.cod_mdej",
    u", b.for_pago, b.cod_tnom, b.cod_gpro, b.cod_arbo",
    u", b.cod_niv1, b.cod_niv2, b.cod_niv3, b.cod_niv4",
    u", b.cod_niv5, b.cod_niv6, b.cod_niv7, b.rmt_nive",
    u", b.mar_tarj, b.fec_cesa, b.fec_vaca, b.fec_anti",
    u", b.ind_acti, b.fec_nomb, b.res_nomb, c.cal_norm",
    u", c.cod_pare, c.per_uno1, c.per_dos2, c.per_tres",
    u", c.per_cuat, c.per_cinc, c.pro_ret2, c.pro_cesa",
    u", c.pro_pri1, c.pro_pri2, d.num_peri, d.tip_pago",
    u", d.dia_toma, d.tip_ende, d.por_ende, d.val_ende",
    u", d.dia_peri, e.tip_dirf, e.fec_vige, e.val_dirf",
    u", e.ing_gra1, e.ing_gra2, e.por_sem1, e.por_sem2",
    u", e.dia_sem1, e.dia_sem2, c.pro_cesd, b.obs_erva",
    u", c.pro_adic, c.pro_parc, a.rut_resi, a.est_civi",
    u", d.cal_liqc, d.cal_liqi, d.cal_liqp, d.cal_liqv",
    u", b.tip_pens, c.por_inte, b.reg_sala, b.cod_area",
    u", b.com_flex, b.tip_cnfj, b.sus_patr, e.man_depe",
    u", e.val_salu, e.vig_salu, b.rmt_plan",
    u", b.reg_sala, b.fec_pose, b.res_pose",
    u"from bi_emple a, nm_contr b, nm_gprot c, nm_pares d, nm_disrf e",
    u"where a.cod_empr = b.cod_empr",
    u"and a.cod_empl = b.cod_empl",
    u"and b.ind_acti <> 'I'",
    u"and b.cod_empr = c.cod_empr",
    u"and b.cod_gpro = c.cod_gpro",
    u"and c.cod_empr = d.cod_empr",
    u"and c.cod_pare = d.cod_pare",
    u"and b.cod_empr = e.cod_empr",
    u"and b.cod_empl = e.cod_empl",
    u"and b.nro_cont = e.nro_cont",
};

// Appends to the statement without clearing it, one list line per piece. The pieces carry no
// trailing blanks, so the line breaks between them are what separate the words, as between "from
// nm_tprot" and "where cod_empr = :CODEMPR".
void AddLines(SClientDataSet *dataSet, std::initializer_list<const char16_t *> lines)
{
    for (const char16_t *line : lines)
        dataSet->SQL().Add(QString::fromUtf16(line));
}

// Declares an input parameter and gives it no value. The name must match the marker in the
// statement, or what the provider expects where no statement is set here.
void AddInputParam(SClientDataSet *dataSet, TFieldType type, const QString &name)
{
    dataSet->Params().CreateParam(type, name, ptInput);
}

// A persistent field named after its data set and column, as the data module's
// fields always are ("QryGnEmprePAI_EMPR").
template <class T, class... Args>
T *AddField(TComponent *owner, SClientDataSet *dataSet, const QString &fieldName, const QString &label,
            Args... args)
{
    // The owner frees the field, so callers keep only a plain pointer. The extra arguments go
    // straight to the field's constructor; AddFixedText uses them to pass the text size.
    auto *field = new T(owner, args...);
    // Relies on the data set being named already: "QryNmConce" and "cod_conc" give
    // "QryNmConcecod_conc". With an unnamed data set, the cod_prot fields of two queries would
    // both be called "cod_prot" under the same owner.
    field->SetName(dataSet->Name() + fieldName);
    field->SetFieldName(fieldName);
    field->SetDisplayLabel(label);
    // Attached last, so the data set receives a field that already has its component name, column
    // and label.
    field->SetDataSet(dataSet);
    return field;
}

// A text field for a column of fixed length. The size travels through AddField to the TStringField
// constructor, and the fixed-length mark is added once the field is attached.
TStringField *AddFixedText(TComponent *owner, SClientDataSet *dataSet, const QString &fieldName,
                           const QString &label, int size)
{
    TStringField *field = AddField<TStringField>(owner, dataSet, fieldName, label, size);
    field->SetFixedChar(true);
    return field;
}

// The owner's component of that name as the class the code reads it through. A
// component missing or of another class is a fault of the module's own tables, told
// at once rather than met later as a wrong read.
template <class T>
T *TypedComponent(const TComponent &owner, const QString &name)
{
    // A missing component gives null, and dynamic_cast of null is null again, so the one test
    // below covers both a wrong name and a wrong class.
    auto *component = dynamic_cast<T *>(owner.FindComponent(name));
    if (!component)
        throw EInvalidCast(QStringLiteral("%1.%2 is missing or of another class").arg(owner.Name(), name));
    return component;
}

} // namespace

// Every component is created with the module as owner, which is why the destructor deletes none of
// them. A contract column that fails its typed lookup throws out of here, and then no module comes
// into being.
TDtmReinpay::TDtmReinpay(TComponent *owner)
    : TDataModule(owner)
{
    // Set before anything that can throw, because TypedComponent puts this name in its message, as
    // in "DtmReinpay.QryNmContrfec_suel is missing or of another class".
    SetName(QStringLiteral("DtmReinpay"));

    // 1. The contracts of the chosen employee.
    QryNmContr = CreateQuery(QStringLiteral("QryNmContr"), QStringLiteral("DtsPNmContr"));
    for (const char16_t *line : ContractQueryLines)
        QryNmContr->SQL().Add(QString::fromUtf16(line));
    // Must follow the assignment of QryNmContr, whose pointer and name are both used to build and
    // find the fields.
    CreateContractFields();

    // 2. Its data source; the form binds it again at start-up.
    DtsNmContr = new TDataSource(this);
    DtsNmContr->SetName(QStringLiteral("DtsNmContr"));
    DtsNmContr->SetDataSet(QryNmContr);

    // 3. The company row of the report header and the simulation exchange.
    QryGnEmpre = CreateQuery(QStringLiteral("QryGnEmpre"), QStringLiteral("DtsPGnEmpre"));
    // No statement is set for this query; only its parameter and the columns expected back are
    // fixed here. The company code is a 32-bit integer here and for the concepts, but a 16-bit one
    // for the three prototype queries.
    AddInputParam(QryGnEmpre, ftInteger, QStringLiteral("PSMCOD_EMPR"));
    QryGnEmpreNOM_EMPR = AddFixedText(this, QryGnEmpre, QStringLiteral("NOM_EMPR"), QStringLiteral("NOM_EMPR"), 80);
    QryGnEmpreNOM_EMPR->SetRequired(true);
    QryGnEmpreNIT_EMPR = AddField<TFloatField>(this, QryGnEmpre, QStringLiteral("NIT_EMPR"), QStringLiteral("NIT_EMPR"));
    QryGnEmpreNIT_EMPR->SetRequired(true);
    QryGnEmprePAI_EMPR = AddField<TSmallintField>(this, QryGnEmpre, QStringLiteral("PAI_EMPR"), QStringLiteral("PAI_EMPR"));
    QryGnEmpreBMP_REPO = AddField<TBlobField>(this, QryGnEmpre, QStringLiteral("BMP_REPO"), QStringLiteral("BMP_REPO"));

    // 4. The settlement prototypes of the company.
    QryNmPrototipo = CreateQuery(QStringLiteral("QryNmPrototipo"), QStringLiteral("DtsPNmPrototipo"));
    AddLines(QryNmPrototipo, {u"select cod_prot, nom_prot", u"from nm_tprot", u"where cod_empr = :CODEMPR",
                              u"and tip_prot = 'P'"});
    // A 16-bit parameter, so the company code given to it must lie within -32768 to 32767.
    AddInputParam(QryNmPrototipo, ftSmallint, QStringLiteral("CODEMPR"));
    QryNmPrototipocod_prot = AddField<TSmallintField>(this, QryNmPrototipo, QStringLiteral("cod_prot"), QStringLiteral("Código"));
    QryNmPrototiponom_prot = AddFixedText(this, QryNmPrototipo, QStringLiteral("nom_prot"), QStringLiteral("Nombre"), 40);

    // 5. One settlement prototype by code.
    QryNmTprot = CreateQuery(QStringLiteral("QryNmTprot"), QStringLiteral("DtsPNmTprot"));
    // Keeps the same tip_prot = 'P' condition as the list above, so a code that exists under
    // another type returns no row.
    AddLines(QryNmTprot, {u"select cod_prot,nom_prot", u"from nm_tprot", u"where cod_empr =:cod_empr and",
                          u"cod_prot =:cod_prot and", u"tip_prot ='P'"});
    // The statement writes :cod_empr and :cod_prot in lower case while the parameters are in upper
    // case, so the match depends on names being compared without regard to case. The parameters
    // are also added in the order in which the statement uses them.
    AddInputParam(QryNmTprot, ftSmallint, QStringLiteral("COD_EMPR"));
    AddInputParam(QryNmTprot, ftSmallint, QStringLiteral("COD_PROT"));
    QryNmTprotcod_prot = AddField<TSmallintField>(this, QryNmTprot, QStringLiteral("cod_prot"), QStringLiteral("Código"));
    QryNmTprotnom_prot = AddFixedText(this, QryNmTprot, QStringLiteral("nom_prot"), QStringLiteral("Nombre"), 40);

    // 6. The payroll concepts of the company.
    QryNmConce = CreateQuery(QStringLiteral("QryNmConce"), QStringLiteral("DtsPNmConce"));
    // Filters by company alone, so concepts of every kind come back.
    AddLines(QryNmConce, {u"select cod_conc, nom_conc", u"from nm_conce", u"where cod_empr =:pcodempr"});
    AddInputParam(QryNmConce, ftInteger, QStringLiteral("PCODEMPR"));
    QryNmConcecod_conc = AddField<TSmallintField>(this, QryNmConce, QStringLiteral("cod_conc"), QStringLiteral("Código"));
    QryNmConcecod_conc->SetRequired(true);
    QryNmConcenom_conc = AddFixedText(this, QryNmConce, QStringLiteral("nom_conc"), QStringLiteral("Nombre"), 40);

    // 7. The free query: the form sets a statement before each opening.
    QryTemporal = CreateQuery(QStringLiteral("QryTemporal"), QStringLiteral("DtsPTemporal"));

    // 8. The PDF export of the error report's preview: while it exists, the preview
    // writes PDF files with its settings.
    frxPDFExport1 = new TfrxPDFExport(this);
    frxPDFExport1->SetName(QStringLiteral("frxPDFExport1"));
    frxPDFExport1->UseFileCache = true;
    frxPDFExport1->ShowProgress = true;
    // An existing file of the same name is replaced without a question to the user.
    frxPDFExport1->OverwritePrompt = false;
    frxPDFExport1->HTMLTags = true;
    frxPDFExport1->Quality = 95;
    frxPDFExport1->Author = QStringLiteral("FastReport");
    frxPDFExport1->Subject = QStringLiteral("FastReport PDF export");
    // Permission bits joined by OR: printing, changing, copying and annotating are all granted. In
    // the PDF format such bits count only in an encrypted document, and no password is set here.
    frxPDFExport1->ProtectionFlags =
        TfrxPDFExport::ePrint | TfrxPDFExport::eModify | TfrxPDFExport::eCopy | TfrxPDFExport::eAnnot;

    // 9. The base (payroll) prototypes; the server holds the statement.
    QryPrototipos = CreateQuery(QStringLiteral("QryPrototipos"), QStringLiteral("DtsPNmPrototipos"));
    AddInputParam(QryPrototipos, ftSmallint, QStringLiteral("PCODEMPR"));
    QryPrototiposCOD_PROT = AddField<TSmallintField>(this, QryPrototipos, QStringLiteral("COD_PROT"), QStringLiteral("Código"));
    QryPrototiposCOD_PROT->SetRequired(true);
    QryPrototiposNOM_PROT = AddFixedText(this, QryPrototipos, QStringLiteral("NOM_PROT"), QStringLiteral("Nombre"), 40);
}

// Its owner may free it before the module's unload does: the unload then finds none.
TDtmReinpay::~TDtmReinpay()
{
    // The comparison matters if a second instance is ever destroyed: the pointer to the living one
    // must survive. This body runs before the base class destructor, so the pointer is already
    // null when that one starts.
    if (DtmReinpay == this)
        DtmReinpay = nullptr;
}

// The setup shared by all the data sets. The result is closed, owned by the module and has neither
// statement, parameters nor fields; the caller adds those and stores the pointer in its member.
SClientDataSet *TDtmReinpay::CreateQuery(const QString &name, const QString &provider)
{
    auto *dataSet = new SClientDataSet(this);
    dataSet->SetName(name);
    dataSet->SetProviderName(provider);
    dataSet->SetCompany(0);
    dataSet->SetSAuditFields(true);
    // Comes last, so the data set has its name and provider by the time a server can be handed to
    // it.
    BindToFormConnection(dataSet);
    return dataSet;
}

// Works in two passes. The first creates a field for each row of the table, in table order; the
// second finds eight of them by name and stores them in typed members. The other fields have no
// member and are reached through the data set by column name.
void TDtmReinpay::CreateContractFields()
{
    for (const TContractField &column : ContractFields) {
        // The field class depends only on the table's type. It has to agree with the members
        // filled below: sue_basi is ftFloat because its member is a TFloatField, and changing one
        // without the other makes the lookup throw.
        TField *field = CreateField(this, column.Type);
        const QString name = QString::fromLatin1(column.Name);
        field->SetName(QryNmContr->Name() + name);
        field->SetFieldName(name);
        field->SetDisplayLabel(QString::fromUtf16(column.Label));
        // Only the text columns have a size above 0. For the others the call is skipped, and the
        // field keeps the size its class gives it.
        if (column.Size > 0)
            field->SetSize(column.Size);
        // Attaching inside the loop makes the table's order the data set's field order, from
        // cod_empr to rmt_plan.
        field->SetDataSet(QryNmContr);
    }
    // T is deduced from the member passed in, so the declaration in the header decides which class
    // is demanded. For QryNmContrcod_empl the lookup is for a TFloatField named
    // "QryNmContrcod_empl".
    const auto field = [this]<class T>(T *&member, const char *column) {
        member = TypedComponent<T>(*this, QryNmContr->Name() + QLatin1String(column));
    };
    field(QryNmContrnro_cont, "nro_cont");
    field(QryNmContrcod_empl, "cod_empl");
    field(QryNmContrsue_basi, "sue_basi");
    field(QryNmContrsue_ante, "sue_ante");
    field(QryNmContrcon_fij1, "con_fij1");
    field(QryNmContrcon_fij2, "con_fij2");
    field(QryNmContrcon_fij3, "con_fij3");
    field(QryNmContrfec_suel, "fec_suel");
}

// The form is created after the data module: the binding waits for it and is undone
// when the form goes.
void TDtmReinpay::BindToFormConnection(SClientDataSet *dataSet)
{
    // The callback can run long after this function has returned, so it captures the data set
    // pointer by value. Until it runs the data set has no server, and opening it must wait for the
    // form.
    ReferenceComponent<TCustomRemoteServer>(FormConnection, [dataSet](TCustomRemoteServer *server) {
        dataSet->SetRemoteServer(server);
    });
}
