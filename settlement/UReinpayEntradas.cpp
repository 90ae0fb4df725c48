// The form's inputs: the settlement prototype, the concept and base prototype with
// their lists, the law-78 date, the date pickers and the options the form carries
// hidden.

#include "settlement/UReinpay.h"

#include "settlement/DReinpay.h"

#include "library/DLLUFORM.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/hostlib/VnFecha.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"

namespace {

// The company in use is kept as an integer in Application's Tag, so this text is plain digits and
// can be joined straight into the lookup statements below.
QString CodigoEmpresa()
{
    return IntToStr(Application->Tag());
}

// The query is closed first so that the parameter change takes effect: an open one would go on
// showing the rows of the previous company. The parameter name is passed in because the queries do
// not share one. On return the dataset is open, possibly without rows.
void AbrirConEmpresa(SClientDataSet &dataSet, const QString &parametro)
{
    dataSet.Close();
    dataSet.Params().ParamByName(parametro).SetAsInteger(Application->Tag());
    dataSet.Open();
}

// Requires a numeric code. StrToInt raises on other text after the close and before the open, so a
// bad code leaves the query closed rather than on the earlier prototype. A code that is numeric
// but unknown raises nothing here; the caller has to test for an empty result.
void AbrirPrototipo(const QString &codigo)
{
    SClientDataSet &prototipo = *DtmReinpay->QryNmTprot;
    prototipo.Close();
    prototipo.Params().ParamByName(QStringLiteral("COD_EMPR")).SetAsInteger(Application->Tag());
    prototipo.Params().ParamByName(QStringLiteral("COD_PROT")).SetAsInteger(StrToInt(codigo));
    prototipo.Open();
}

// Entry i of the list shows the name of row i, code i holds its code.
void CargarLista(TVnCmbCodigo &lista, SClientDataSet &dataSet, const QString &parametro, const QString &campoCodigo,
                 const QString &campoNombre)
{
    // Emptied before the query runs, so a company without rows ends with an empty list and not
    // with the entries of the previous company.
    lista.Limpiar();
    AbrirConEmpresa(dataSet, parametro);
    if (dataSet.IsEmpty())
        return;
    // Name and code are added together, which keeps both at the same index; the two helpers below
    // rely on that. The code passes through an integer, so it is stored without padding: a field
    // holding 007 becomes the entry 7.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        lista.Agregar(dataSet.FieldByName(campoNombre)->AsString(),
                      IntToStr(dataSet.FieldByName(campoCodigo)->AsInteger()));
}

// The match is on text, not on value. A code that is not in the list gives index -1, which leaves
// the list with nothing selected.
void SeleccionarCodigoEscrito(TVnCmbCodigo &lista, const TEdit &codigo)
{
    lista.SetItemIndex(lista.Codigos().IndexOf(codigo.Text()));
}

// With nothing selected the index is -1 and the edit keeps its text; without the test, Codigos
// would be read at -1.
void EscribirCodigoElegido(const TVnCmbCodigo &lista, TEdit &codigo)
{
    const int index = lista.ItemIndex();
    if (index >= 0)
        codigo.SetText(lista.Codigos()[index]);
}

// The colour for the locked state comes from the caller, since the range inputs and the bonus
// inputs are greyed differently. The text is not touched, so a locked edit still holds what was
// typed.
void Habilitar(TEdit &edit, bool habilitar, TColor colorBloqueado)
{
    edit.SetEnabled(habilitar);
    edit.SetColor(habilitar ? clWindow : colorBloqueado);
}

// The run options are held as the characters S and N rather than as booleans.
QChar Bandera(bool checked)
{
    return checked ? QLatin1Char('S') : QLatin1Char('N');
}

} // namespace

// --- The settlement prototype.

void TFrmReinpay::EdtCodProtExit(TComponent *)
{
    // Leaving the edit empty is allowed and checks nothing; ValidarDatos rejects a missing code
    // when the run starts. For a code that does not exist the exception comes before the name is
    // written, so the name shown changes only when a row was found.
    const QString codigo = EdtCodProt->Text();
    if (codigo.isEmpty())
        return;
    AbrirPrototipo(codigo);
    if (DtmReinpay->QryNmTprot->IsEmpty())
        throw Exception(QStringLiteral("El Prototipo de Liquidación [") + codigo + QStringLiteral("] ... No Existe."));
    EdtNomProt->SetText(DtmReinpay->QryNmTprot->FieldByName(QStringLiteral("nom_prot"))->AsString());
}

// The statement is rebuilt from scratch at each call because the company code is written into it
// as text and the user can change company. The column order matters: VPFNmTprotClick reads the
// code as value 0 and the name as value 1.
void TFrmReinpay::VPFNmTprotAssignSQL(TComponent *)
{
    TStringList &sql = VPFNmTprot->SQL();
    sql.Clear();
    sql.Add(QStringLiteral("select cod_prot, nom_prot"));
    sql.Add(QStringLiteral("from nm_tprot"));
    sql.Add(QStringLiteral("where cod_empr =") + CodigoEmpresa() + QStringLiteral(" and"));
    sql.Add(QStringLiteral("tip_prot ='P'"));
}

void TFrmReinpay::VPFNmTprotClick(TComponent *sender)
{
    VPFNmTprotAssignSQL(sender);
    // A cancelled lookup, or one that returns no values, leaves code, name and prototype query as
    // they were.
    if (!EjecutarCapturaLupa(VPFNmTprot) || VPFNmTprot->Valores().Count() == 0)
        return;
    EdtCodProt->SetText(VPFNmTprot->Valores()[0]);
    EdtNomProt->SetText(VPFNmTprot->Valores()[1]);
    // The prototype query is reopened on the chosen code, the same state that typing a code and
    // leaving the edit produces.
    AbrirPrototipo(EdtCodProt->Text());
}

void TFrmReinpay::VPFNmTindeAssignSQL(TComponent *)
{
    TStringList &sql = VPFNmTinde->SQL();
    sql.Clear();
    sql.Add(QStringLiteral("select cod_tind, nom_tind"));
    sql.Add(QStringLiteral("from nm_tinde"));
    sql.Add(QStringLiteral("where cod_empr =") + CodigoEmpresa());
}

// --- The bonus concept of the hidden retention page.

void TFrmReinpay::EdtCodBoniExit(TComponent *)
{
    const QString codigo = EdtCodBoni->Text();
    if (codigo.isEmpty())
        return;
    // QryNmConce is shared with the concept list and with EdtCodConcChange. Reopening it here
    // moves its current row to the bonus concept, so code that reads the query later must not
    // assume it still stands on the concept of EdtCodConc.
    SClientDataSet &conceptos = *DtmReinpay->QryNmConce;
    AbrirConEmpresa(conceptos, QStringLiteral("PCODEMPR"));
    if (!conceptos.Locate(QStringLiteral("cod_conc"), Variant(StrToInt(codigo)), 0))
        throw Exception(QStringLiteral("Código Bonificación [") + codigo + QStringLiteral("] ... No Existe."));
    EdtNomBonificacion->SetText(conceptos.FieldByName(QStringLiteral("nom_conc"))->AsString());
}

void TFrmReinpay::VPFConcBoniAssignSQL(TComponent *)
{
    TStringList &sql = VPFConcBoni->SQL();
    sql.Clear();
    sql.Add(QStringLiteral("select cod_conc, nom_conc"));
    sql.Add(QStringLiteral("from nm_conce"));
    sql.Add(QStringLiteral("where cod_empr =") + CodigoEmpresa());
}

void TFrmReinpay::VPFConcBoniClick(TComponent *sender)
{
    VPFConcBoniAssignSQL(sender);
    if (!EjecutarCapturaLupa(VPFConcBoni) || VPFConcBoni->Valores().Count() == 0)
        return;
    EdtCodBoni->SetText(VPFConcBoni->Valores()[0]);
    EdtNomBonificacion->SetText(VPFConcBoni->Valores()[1]);
    // The query is reopened for the current company before the search, so that its current row is
    // the concept just picked, as after EdtCodBoniExit.
    SClientDataSet &conceptos = *DtmReinpay->QryNmConce;
    AbrirConEmpresa(conceptos, QStringLiteral("PCODEMPR"));
    conceptos.Locate(QStringLiteral("cod_conc"), Variant(EdtCodBoni->Text()), 0);
}

// --- The concept and the base prototype, each an edit kept in step with its list.

void TFrmReinpay::EdtCodConcChange(TComponent *)
{
    const QString codigo = EdtCodConc->Text();
    // Both tests are needed: StrToInt would raise on the empty text that a company change writes
    // into this edit, and Locate needs rows to search. CargarCmbConc is what normally leaves the
    // query open.
    if (codigo.isEmpty() || DtmReinpay->QryNmConce->IsEmpty())
        return;
    DtmReinpay->QryNmConce->Locate(QStringLiteral("cod_conc"), Variant(StrToInt(codigo)), 0);
}

void TFrmReinpay::EdtCodConcExit(TComponent *)
{
    SeleccionarCodigoEscrito(*VnCmbConc, *EdtCodConc);
}

void TFrmReinpay::VnCmbConcChange(TComponent *)
{
    EscribirCodigoElegido(*VnCmbConc, *EdtCodConc);
}

void TFrmReinpay::Edit1Change(TComponent *)
{
    DtmReinpay->QryPrototipos->Locate(QStringLiteral("COD_PROT"), Variant(StrToInt(Edit1->Text())), 0);
}

void TFrmReinpay::Edit1Exit(TComponent *)
{
    SeleccionarCodigoEscrito(*VnCmbProt, *Edit1);
}

void TFrmReinpay::VnCmbProtChange(TComponent *)
{
    EscribirCodigoElegido(*VnCmbProt, *Edit1);
}

// Besides filling the list, this leaves QryNmConce open for the current company, which
// EdtCodConcChange depends on. It must therefore run again after each company change, as
// cmbEmpresaChange does.
void TFrmReinpay::CargarCmbConc()
{
    CargarLista(*VnCmbConc, *DtmReinpay->QryNmConce, QStringLiteral("PCODEMPR"), QStringLiteral("cod_conc"),
                QStringLiteral("nom_conc"));
}

void TFrmReinpay::CargarCmbProt()
{
    CargarLista(*VnCmbProt, *DtmReinpay->QryPrototipos, QStringLiteral("PCODEMPR"), QStringLiteral("COD_PROT"),
                QStringLiteral("NOM_PROT"));
}

// --- The law-78 date.

void TFrmReinpay::RdoGrpLey78Click(TComponent *)
{
    // Item 0 of the group turns the date on and proposes 1 April 1978; another choice locks the
    // edit and its picker and empties the date, so no stale value remains.
    const bool validar = RdoGrpLey78->ItemIndex() == 0;
    EdtFecLey->SetEnabled(validar);
    EdtFecLey->SetColor(validar ? clWindow : clSilver);
    VnFecLey->SetEnabled(validar);
    EdtFecLey->SetText(validar ? DateToStr(EncodeDate(1978, 4, 1)) : QString());
}

void TFrmReinpay::VnFecLeyClick(TComponent *)
{
    CopiarFechaElegida(*VnFecLey, *EdtFecLey);
}

// --- The date pickers and their edits.

void TFrmReinpay::CopiarFechaElegida(const TVnFecha &picker, TEdit &edit)
{
    // Desconocida marks a picker without a date; in that case the edit keeps its text.
    if (picker.Fecha() != TVnFecha::Desconocida())
        edit.SetText(picker.Fecha());
}

void TFrmReinpay::AbrirSelectorFecha(const TEdit &edit, TVnFecha &picker)
{
    // The date goes in before the click, so the picker starts from what the edit shows and not
    // from an earlier choice.
    picker.SetFecha(edit.Text());
    picker.Click();
}

// These pairs of picker and edit are repeated in the double-click and exit handlers below. A
// change to one pair has to be made in all three groups, or a date would land in another field.
void TFrmReinpay::VnFecha1Click(TComponent *) { CopiarFechaElegida(*VnFecha1, *EdtFecProc); }
void TFrmReinpay::VnFecha2Click(TComponent *) { CopiarFechaElegida(*VnFecha2, *EdtFecInicPrimaL); }
void TFrmReinpay::VnFecha3Click(TComponent *) { CopiarFechaElegida(*VnFecha3, *EdtFecFinaPrimaL); }
void TFrmReinpay::VnFecha4Click(TComponent *) { CopiarFechaElegida(*VnFecha4, *EdtFecInicPrimaE); }
void TFrmReinpay::VnFecha5Click(TComponent *) { CopiarFechaElegida(*VnFecha5, *EdtFecFinaPrimaE); }
void TFrmReinpay::VnFecha6Click(TComponent *) { CopiarFechaElegida(*VnFecha6, *EdtFecPago); }

void TFrmReinpay::EdtFecProcDblClick(TComponent *) { AbrirSelectorFecha(*EdtFecProc, *VnFecha1); }
void TFrmReinpay::EdtFecInicPrimaLDblClick(TComponent *) { AbrirSelectorFecha(*EdtFecInicPrimaL, *VnFecha2); }
void TFrmReinpay::EdtFecFinaPrimaLDblClick(TComponent *) { AbrirSelectorFecha(*EdtFecFinaPrimaL, *VnFecha3); }
void TFrmReinpay::EdtFecInicPrimaEDblClick(TComponent *) { AbrirSelectorFecha(*EdtFecInicPrimaE, *VnFecha4); }
void TFrmReinpay::EdtFecFinaPrimaEDblClick(TComponent *) { AbrirSelectorFecha(*EdtFecFinaPrimaE, *VnFecha5); }
void TFrmReinpay::EdtFecPagoDblClick(TComponent *) { AbrirSelectorFecha(*EdtFecPago, *VnFecha6); }

// On leaving an edit its text is passed to the picker without opening it, which keeps the two in
// step after typing.
void TFrmReinpay::EdtFecProcExit(TComponent *) { VnFecha1->SetFecha(EdtFecProc->Text()); }
void TFrmReinpay::EdtFecInicPrimaLExit(TComponent *) { VnFecha2->SetFecha(EdtFecInicPrimaL->Text()); }
void TFrmReinpay::EdtFecFinaPrimaLExit(TComponent *) { VnFecha3->SetFecha(EdtFecFinaPrimaL->Text()); }
void TFrmReinpay::EdtFecInicPrimaEExit(TComponent *) { VnFecha4->SetFecha(EdtFecInicPrimaE->Text()); }
void TFrmReinpay::EdtFecFinaPrimaEExit(TComponent *) { VnFecha5->SetFecha(EdtFecFinaPrimaE->Text()); }
void TFrmReinpay::EdtFecPagoExit(TComponent *) { VnFecha6->SetFecha(EdtFecPago->Text()); }

// The legal bonus period and the end of the extra-legal one follow the settlement
// date; the extra-legal period keeps its own start.
void TFrmReinpay::EdtFecProcChange(TComponent *)
{
    // The raw text is copied without parsing, so a half-typed date is copied as well; ValidarDatos
    // checks the settlement date later. With 30/06/2024 typed, the legal period starts and ends on
    // 30/06/2024 and the extra-legal one ends then, while the payment date stays as it was.
    // FormCreate also calls this directly.
    const QString fecha = EdtFecProc->Text();
    EdtFecInicPrimaL->SetText(fecha);
    EdtFecFinaPrimaL->SetText(fecha);
    EdtFecFinaPrimaE->SetText(fecha);
}

// --- The hidden options.

void TFrmReinpay::ChckBoxActualizarClick(TComponent *)
{
    // Updating and simulating exclude each other, so checking this box clears the simulation box
    // before locking it. Unchecking only swaps which box is enabled: the simulation box is not
    // checked again, and ChckVencimiento keeps its mark.
    if (ChckBoxActualizar->Checked()) {
        ChckBxSimula->SetChecked(false);
        ChckBxSimula->SetEnabled(false);
        ChckVencimiento->SetEnabled(true);
    } else {
        ChckBxSimula->SetEnabled(true);
        ChckVencimiento->SetEnabled(false);
    }
}

void TFrmReinpay::ChckVencimientoClick(TComponent *)
{
    gChActVenc = Bandera(ChckVencimiento->Checked());
}

void TFrmReinpay::ChkFecReteClick(TComponent *)
{
    // At most one of the two withholding boxes is checked, and both may be off. The other box is
    // cleared only when this one is checked; otherwise the two handlers would keep clearing each
    // other. Example: with ChkDiaRete on, checking ChkFecRete clears it, its own click stores N in
    // gChDiaRete, and then gChFecRete becomes S.
    if (ChkFecRete->Checked())
        ChkDiaRete->SetChecked(false);
    gChFecRete = Bandera(ChkFecRete->Checked());
}

void TFrmReinpay::ChkDiaReteClick(TComponent *)
{
    if (ChkDiaRete->Checked())
        ChkFecRete->SetChecked(false);
    gChDiaRete = Bandera(ChkDiaRete->Checked());
}

void TFrmReinpay::ChckBoxIndemClick(TComponent *)
{
    if (ChckBoxIndem->Checked()) {
        // Turning the option on always starts from the RdoBtnIndemCalen choice, with ChkDiaTrab
        // unchecked.
        RdoBtnIndemCalen->SetEnabled(true);
        RdoBtnIndemCalen->SetChecked(true);
        for (TControl *control : std::initializer_list<TControl *>{RdoBtnIndemComer, ChkFecRete, ChkDiaRete})
            control->SetEnabled(true);
        ChkDiaTrab->SetEnabled(true);
        ChkDiaTrab->SetChecked(false);
        for (TControl *control : std::initializer_list<TControl *>{ChckRango, ChckBaseReteMes, ChkBonificacion})
            control->SetEnabled(true);
        return;
    }
    RdoBtnIndemCalen->SetEnabled(false);
    RdoBtnIndemCalen->SetChecked(false);
    // These three are only disabled and keep their marks; LimpiarOpciones clears the two check
    // boxes on a company change.
    for (TControl *control : std::initializer_list<TControl *>{RdoBtnIndemComer, ChkFecRete, ChkDiaRete})
        control->SetEnabled(false);
    // These boxes are also cleared, so ChckRango and ChkBonificacion do not stay checked while
    // their option is off. The edits that depend on them are locked by their own click handlers.
    for (TCheckBox *box : {ChkDiaTrab, ChckRango, ChckBaseReteMes, ChkBonificacion}) {
        box->SetEnabled(false);
        box->SetChecked(false);
    }
}

void TFrmReinpay::ChckRangoClick(TComponent *)
{
    // The code, its name and the lookup button are switched together, so the lookup cannot fill an
    // edit that is locked.
    const bool habilitar = ChckRango->Checked();
    Habilitar(*EdtCodIndem, habilitar, clInactiveBorder);
    Habilitar(*EdtNomTind, habilitar, clInactiveBorder);
    VPFNmTinde->SetEnabled(habilitar);
}

void TFrmReinpay::ChkBonificacionClick(TComponent *)
{
    const bool habilitar = ChkBonificacion->Checked();
    Habilitar(*EdtCodBoni, habilitar, clBtnFace);
    Habilitar(*EdtNomBonificacion, habilitar, clBtnFace);
    VPFConcBoni->SetEnabled(habilitar);
}
