#include "library/DLLUFORM.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/VNDBQbe.h"
#include "platform/hostlib/VNavegador.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VarnelDBgrid.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/oleauto/CustomRemoteServer.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/SpeedButton.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

TCaptura *Captura = nullptr;
TStringList *gSlTitulos = nullptr;
bool gBoDobleClick = false;
QString gStBusquedaAnt;

namespace {

QPixmap StandardGlyph(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(16, 16);
}

// The maker's logo of the about panel.
QPixmap VarnelLogo()
{
    QPixmap logo(138, 48);
    logo.fill(QColor(0, 0, 128));
    QPainter painter(&logo);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("VARNEL"));
    return logo;
}

template <class T>
T *Place(TCaptura *form, TWinControl *parent, const QString &name, int left, int top, int width, int height)
{
    auto *control = new T(form);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

TLabel *PlaceLabel(TCaptura *form, TWinControl *parent, const QString &name, int left, int top, const QString &caption)
{
    auto *label = new TLabel(form);
    label->SetName(name);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}

TBitBtn *PlaceButton(TCaptura *form, TWinControl *parent, const QString &name, int top, const QString &caption,
                     QStyle::StandardPixmap glyph)
{
    TBitBtn *button = Place<TBitBtn>(form, parent, name, 26, top, 92, 29);
    button->SetCaption(caption);
    button->SetGlyph(StandardGlyph(glyph));
    return button;
}

// The SQL lines as one command text, each line ended by a carriage return and a line
// feed, as the remote data sets send their lines.
QString LinesText(const TStringList &lines)
{
    QString text;
    for (const QString &line : lines.Items())
        text += line + QStringLiteral("\r\n");
    return text;
}

// Any line that holds "WHERE" in any case counts, also inside a word or a literal.
bool HasWhere(const TStringList &lines)
{
    for (const QString &line : lines.Items()) {
        if (UpperCase(line).contains(QLatin1String("WHERE")))
            return true;
    }
    return false;
}

// The variant type a value of the field has; for a null cell, that of the field's type,
// so that a search on a row without a value still compares like the column.
quint16 SearchType(const TField &field)
{
    const Variant current = field.Value();
    if (!current.IsNull())
        return current.VarType();
    switch (FieldFamily(field.DataType())) {
    case TFieldFamily::Integer:
        return Variant::varInt64;
    case TFieldFamily::Float:
        return Variant::varDouble;
    case TFieldFamily::DateTime:
        return Variant::varDate;
    case TFieldFamily::Boolean:
        return Variant::varBoolean;
    case TFieldFamily::Text:
    case TFieldFamily::Binary:
    case TFieldFamily::Unknown:
        break;
    }
    return Variant::varOleStr;
}

// Whatever way a lookup ends, its query is closed.
class TCloseOnExit
{
public:
    explicit TCloseOnExit(TDataSet &dataSet) : FDataSet(dataSet) {}
    ~TCloseOnExit()
    {
        try {
            FDataSet.Close();
        } catch (...) {
            // Closing a client data set releases memory only; nothing to report.
        }
    }
    TCloseOnExit(const TCloseOnExit &) = delete;
    TCloseOnExit &operator=(const TCloseOnExit &) = delete;

private:
    TDataSet &FDataSet;
};

} // namespace

TCaptura::TCaptura(TComponent *owner)
    : TForm(owner)
{
    SetName(QStringLiteral("Captura"));
    SetCaption(QStringLiteral("Captura"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    Font().SetName(QStringLiteral("MS Sans Serif"));
    Font().SetSize(8);
    SetClientWidth(721);
    SetClientHeight(409);
    SetOnShow([this](TComponent *sender) { FormShow(sender); });

    // The data come after the controls their events update.
    CreateButtons();
    CreateAboutPanel();
    CreateSearchBar();
    CreateData();
    CreateGrid();
}

// Its owner may free it before the module's unload does: the unload then finds no dialog.
TCaptura::~TCaptura()
{
    if (Captura == this)
        Captura = nullptr;
}

void TCaptura::CreateData()
{
    CdsTmp = new SClientDataSet(this);
    CdsTmp->SetName(QStringLiteral("CdsTmp"));
    CdsTmp->SetProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmp->SetCompany(0);
    CdsTmp->SetSAuditFields(false);
    CdsTmp->SetAfterOpen([this](TDataSet *dataSet) { CdsTmpAfterOpen(dataSet); });

    Datos1 = new TDataSource(this);
    Datos1->SetName(QStringLiteral("Datos1"));
    Datos1->SetDataSet(CdsTmp);
    Datos1->SetOnDataChange([this](TComponent *sender, TField *field) { Datos1DataChange(sender, field); });
}

void TCaptura::CreateButtons()
{
    Panel2 = Place<TPanel>(this, this, QStringLiteral("Panel2"), 565, 50, 145, 148);
    Panel2->SetBevelOuter(bvLowered);
    Panel2->SetTabOrder(0);

    BitBtnAceptar = PlaceButton(this, Panel2, QStringLiteral("BitBtnAceptar"), 13, QStringLiteral("Aceptar"),
                                QStyle::SP_DialogOkButton);
    BitBtnAceptar->SetDefault(true);
    BitBtnAceptar->SetModalResult(mrOk);
    BitBtnAceptar->SetOnClick([this](TComponent *sender) { BitBtnAceptarClick(sender); });

    BitBtn2 = PlaceButton(this, Panel2, QStringLiteral("BitBtn2"), 44, QStringLiteral("Cancelar"),
                          QStyle::SP_DialogCancelButton);
    BitBtn2->SetCancel(true);
    BitBtn2->SetModalResult(mrCancel);

    VNDBQbe1 = Place<TVNDBQbe>(this, Panel2, QStringLiteral("VNDBQbe1"), 26, 76, 92, 29);
    VNDBQbe1->SetCaption(QStringLiteral("Query     "));
    VNDBQbe1->SetHint(QStringLiteral("Query By Example"));
    VNDBQbe1->SetRefrescar(true);
    VNDBQbe1->SetSQLUpperCase(true);
    VNDBQbe1->SetFlat(true);

    // Help has no action in the lookup.
    BitBtn3 = PlaceButton(this, Panel2, QStringLiteral("BitBtn3"), 107, QStringLiteral("Ayuda"),
                          QStyle::SP_DialogHelpButton);

    BitBtnAceptar->SetTabOrder(0);
    BitBtn2->SetTabOrder(1);
    BitBtn3->SetTabOrder(2);
}

void TCaptura::CreateAboutPanel()
{
    Panel1 = Place<TPanel>(this, this, QStringLiteral("Panel1"), 565, 199, 145, 117);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetTabOrder(1);

    ImgVarnel = Place<TImage>(this, Panel1, QStringLiteral("ImgVarnel"), 3, 15, 138, 48);
    ImgVarnel->SetStretch(true);
    ImgVarnel->SetPicture(VarnelLogo());
    ImgVarnel->SetHint(QStringLiteral("Acerca de Varnel"));

    Label1 = PlaceLabel(this, Panel1, QStringLiteral("Label1"), 8, 66, QStringLiteral("Varnel Ltda. - Software de Nómina"));
    Label1->Font().SetName(QStringLiteral("Arial"));
    Label1->Font().SetSize(6);

    LblVersion = PlaceLabel(this, Panel1, QStringLiteral("LblVersion"), 3, 82, QString());
    LblVersion->SetAutoSize(false);
    LblVersion->SetBounds(3, 82, 138, 14);
    LblVersion->SetAlignment(taCenter);
    LblVersion->Font().SetName(QStringLiteral("Arial"));
    LblVersion->Font().SetSize(7);
    LblVersion->Font().SetColor(clNavy);

    LblNmVersion = PlaceLabel(this, Panel1, QStringLiteral("LblNmVersion"), 45, 98, QStringLiteral("by Marbeth"));
    LblNmVersion->Font().SetName(QStringLiteral("Arial"));
    LblNmVersion->Font().SetSize(7);
    LblNmVersion->Font().SetStyle(fsBold | fsItalic);
    LblNmVersion->Font().SetColor(clNavy);
}

void TCaptura::CreateSearchBar()
{
    Label3 = PlaceLabel(this, this, QStringLiteral("Label3"), 13, 7, QStringLiteral("Campo"));
    CmbCampos = Place<TVnCmbCodigo>(this, this, QStringLiteral("CmbCampos"), 13, 23, 190, 21);
    CmbCampos->SetDropDownCount(15);
    CmbCampos->SetOnClick([this](TComponent *sender) { CmbCamposClick(sender); });
    CmbCampos->SetTabOrder(2);

    Label4 = PlaceLabel(this, this, QStringLiteral("Label4"), 203, 7, QStringLiteral("Busqueda Incremental"));
    edtBusqueda = Place<TEdit>(this, this, QStringLiteral("edtBusqueda"), 203, 23, 356, 21);
    edtBusqueda->SetOnChange([this](TComponent *sender) { edtBusquedaChange(sender); });
    edtBusqueda->SetOnKeyPress([this](TComponent *sender, QChar &key) { edtBusquedaKeyPress(sender, key); });
    edtBusqueda->SetTabOrder(3);

    Label5 = PlaceLabel(this, this, QStringLiteral("Label5"), 560, 7, QStringLiteral("Busqueda por Valor"));
    edtValor = Place<TEdit>(this, this, QStringLiteral("edtValor"), 560, 23, 121, 21);
    edtValor->SetTabOrder(4);

    SpeedButton1 = Place<TSpeedButton>(this, this, QStringLiteral("SpeedButton1"), 681, 19, 28, 28);
    SpeedButton1->SetFlat(true);
    SpeedButton1->SetGlyph(StandardGlyph(QStyle::SP_FileDialogContentsView));
    SpeedButton1->SetOnClick([this](TComponent *sender) { SpeedButton1Click(sender); });
}

void TCaptura::CreateGrid()
{
    DBGrid1 = Place<TVarnelDBgrid>(this, this, QStringLiteral("DBGrid1"), 13, 50, 546, 327);
    DBGrid1->SetDataSource(Datos1);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetOptions(dgAlwaysShowEditor | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs
                        | dgConfirmDelete | dgCancelOnExit);
    DBGrid1->SetColorFilaA(clWhite);
    DBGrid1->SetColorFilaB(clInfoBk);
    DBGrid1->SetColorFoco(clHighlight);
    DBGrid1->SetOnDblClick([this](TComponent *sender) { DBGrid1DblClick(sender); });
    DBGrid1->SetTabOrder(6);

    VNavegador1 = Place<TVNavegador>(this, this, QStringLiteral("VNavegador1"), 291, 378, 268, 28);
    VNavegador1->SetDataSource(Datos1);
    VNavegador1->SetFlat(true);
    VNavegador1->SetTabOrder(5);
}

// --- handlers ----------------------------------------------------------------------

void TCaptura::BitBtnAceptarClick(TComponent *)
{
    FValores.Clear();
    for (int i = 0; i < FVariables.Count(); ++i) {
        // 1. The column name, trimmed and in capitals.
        const QString name = UpperCase(Trim(FVariables[i]));
        // 2. An empty name ends the collection; what came before stays.
        if (name.isEmpty()) {
            ShowMessage(QStringLiteral("[Error en VARIABLES][Linea (") + IntToStr(i + 1) + QStringLiteral(") vacia ]"));
            return;
        }
        // 3. The value of that column in the current row, as text.
        FVariables.SetStrings(i, name);
        TField *field = CdsTmp->FindField(name);
        if (!field) {
            // A column the query lacks: nothing is handed back and the window stays,
            // so the caller never reads fewer values than it asked for.
            FValores.Clear();
            SetModalResult(mrNone);
            field = CdsTmp->FieldByName(name);
        }
        FValores.Add(field->AsString());
    }
}

void TCaptura::Datos1DataChange(TComponent *, TField *)
{
    BitBtnAceptar->SetEnabled(CdsTmp->Active() && CdsTmp->RecordCount() > 0);
}

void TCaptura::CdsTmpAfterOpen(TDataSet *dataSet)
{
    // New rows: the search gathers its column again.
    FSearchColumn = {};
    // 1. Titles that do not match the columns label nothing.
    const int titles = gSlTitulos ? gSlTitulos->Count() : 0;
    if (titles > 0 && titles != dataSet->FieldCount()) {
        ShowMessage(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
    } else {
        // 2. The i-th title labels the i-th field.
        for (int i = 0; i < titles; ++i)
            dataSet->Fields(i)->SetDisplayLabel((*gSlTitulos)[i]);
    }
    // 3. A width change makes the grid lay its columns out again.
    DBGrid1->SetWidth(DBGrid1->Width() + 1);
    DBGrid1->SetWidth(DBGrid1->Width() - 1);
    DBGrid1->LayoutChanged();
}

void TCaptura::FormShow(TComponent *)
{
    // 1. The query button is raised while the window shows.
    VNDBQbe1->SetFlat(false);
    // 2. The version of the year.
    const TDateTime today = Date();
    LblVersion->SetCaption(QStringLiteral("Versión ") + FormatDateTime(QStringLiteral("YY"), today)
                           + QStringLiteral(".0 ") + FormatDateTime(QStringLiteral("yyyy"), today));
    // 3. Every row at once, or the criteria first.
    if (FBoAbrir)
        VNDBQbe1->Vquery(QString());
    else
        VNDBQbe1->Click();
    // 4. and 5. The field chooser and empty search edits.
    FillFieldChooser();
    CmbCampos->SetItemIndex(CmbCampos->Items().Count() > 0 ? 0 : -1);
    edtBusqueda->SetText(QString());
    edtValor->SetText(QString());
}

void TCaptura::FillFieldChooser()
{
    CmbCampos->Limpiar();
    const int titles = gSlTitulos ? gSlTitulos->Count() : 0;
    for (int i = 0; i < CdsTmp->FieldCount(); ++i) {
        const QString fieldName = CdsTmp->Fields(i)->FieldName();
        CmbCampos->Agregar(i < titles ? (*gSlTitulos)[i] : fieldName, fieldName);
    }
}

void TCaptura::DBGrid1DblClick(TComponent *)
{
    if (CdsTmp->IsEmpty())
        return;
    BitBtnAceptarClick(BitBtnAceptar);
    // Closing a modal window ends it with Cancel; the flag still reports the row.
    Close();
    gBoDobleClick = true;
}

void TCaptura::CmbCamposClick(TComponent *)
{
    edtBusqueda->SetText(QString());
    edtValor->SetText(QString());
    // The chosen column's texts are gathered now, so that the first key typed into
    // the search finds its row as fast as the next ones.
    const QString fieldName = CmbCampos->CodigoActual();
    if (fieldName.isEmpty() || !CdsTmp->Active())
        return;
    if (const TField *field = CdsTmp->FindField(fieldName))
        SearchColumn(*field);
}

void TCaptura::edtBusquedaKeyPress(TComponent *, QChar &)
{
    gStBusquedaAnt = edtBusqueda->Text();
}

void TCaptura::edtBusquedaChange(TComponent *)
{
    const QString text = edtBusqueda->Text();
    if (text.isEmpty())
        return;
    // 1. The chosen column; while no field is chosen there is nothing to search in.
    const QString fieldName = CmbCampos->CodigoActual();
    if (fieldName.isEmpty() || !CdsTmp->Active())
        return;
    const TField *field = CdsTmp->FieldByName(fieldName);
    // 2. The text as a value of the column's type; a text that is no such value
    // goes back to what it was.
    Variant value;
    try {
        value = VarAsType(Variant(text), SearchType(*field));
    } catch (const EVariantError &) {
        RestoreSearchText();
        return;
    }
    // 3. The first row whose text begins with the value's text, letter case aside;
    // none keeps the row.
    LocatePrefix(*field, VarToStr(value));
}

// The first row whose text in the column begins with the prefix, letter case aside,
// becomes the current one; the same for every type of column, so that "301" finds
// 3012345678 as "ca" finds "CARLOS". The texts are gathered once per opening and
// column, then each keystroke scans them as one plain list.
bool TCaptura::LocatePrefix(const TField &field, const QString &prefix)
{
    const int row = SearchColumn(field).FindPrefix(FoldCase(prefix));
    if (row < 0)
        return false;
    CdsTmp->SetRecNo(row + 1);
    return true;
}

const TFoldedKeyColumn &TCaptura::SearchColumn(const TField &field)
{
    if (FSearchColumn.FieldName != field.FieldName() || FSearchColumn.Folded.Count() != CdsTmp->RecordCount())
        FSearchColumn = {field.FieldName(), CdsTmp->FoldedColumn(field)};
    return FSearchColumn.Folded;
}

void TCaptura::RestoreSearchText()
{
    edtBusqueda->SetText(gStBusquedaAnt);
    edtValor->SetText(QString());
}

void TCaptura::SpeedButton1Click(TComponent *)
{
    gStBusquedaAnt = edtBusqueda->Text();
    edtBusqueda->SetText(edtValor->Text());
}

// --- the lookup ----------------------------------------------------------------------

bool EjecutarCaptura(TCustomRemoteServer *remoteServer, const TStringList &sql, const TStringList &variables,
                     TStringList &valores, TStringList &titulos, const QString &caption)
{
    if (!Captura)
        throw Exception(QStringLiteral("La ventana de captura no ha sido creada."));
    TCaptura &dialog = *Captura;

    // 1. Nothing accepted yet.
    bool result = false;
    gBoDobleClick = false;

    // 2. The column names of this run.
    dialog.FVariables.Clear();
    dialog.FValores.Clear();
    for (const QString &name : variables.Items())
        dialog.FVariables.Add(name);

    // 3. to 7. Caption, query, criteria button, titles and where the criteria join.
    dialog.SetCaption(caption);
    dialog.CdsTmp->SetRemoteServer(remoteServer);
    dialog.CdsTmp->SetCommandText(QString());
    dialog.CdsTmp->SetCommandText(LinesText(sql));
    dialog.VNDBQbe1->SetDataset(dialog.CdsTmp);
    gSlTitulos = &titulos;
    dialog.VNDBQbe1->SetTag(HasWhere(sql) ? 1 : 0);

    // 8. A process without a short date format gets the suite's; it stays.
    if (Trim(FormatSettings.ShortDateFormat).isEmpty())
        FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");

    // 9. The criteria read dates the same way and match texts by their beginning.
    dialog.VNDBQbe1->SetFormatoFecha(FormatSettings.ShortDateFormat);
    dialog.VNDBQbe1->SetBusquedaParcial(true);
    dialog.VNDBQbe1->Inicializar(false);

    // 10. The columns without rows; a statement the server rejects ends the run here.
    const TCloseOnExit closeQuery(*dialog.CdsTmp);
    dialog.VNDBQbe1->Vquery(dialog.VNDBQbe1->Tag() == 1 ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));

    // 11. and 12. The window; a double click ends it with Cancel but accepts the row.
    dialog.DBGrid1->SetEnabled(true);
    const int modalResult = dialog.ShowModal();
    result = modalResult == mrOk || gBoDobleClick;

    // 13. The values, when there are any, replace the caller's.
    if (dialog.FValores.Count() > 0) {
        valores.Clear();
        for (const QString &value : dialog.FValores.Items())
            valores.Add(value);
    }
    // 14. The query closes on the way out.
    return result;
}

bool EjecutarCapturaLupa(TVPField *button)
{
    if (!Captura)
        throw Exception(QStringLiteral("La ventana de captura no ha sido creada."));
    Captura->FBoAbrir = button->Tag() == 0;
    return EjecutarCaptura(button->RemoteServer(), button->SQL(), button->Variables(), button->Valores(),
                           button->Titulos(), button->Titulo());
}
