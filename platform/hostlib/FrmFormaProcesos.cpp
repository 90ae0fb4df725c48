/*
 * Builds the common frame of a process window and keeps the current company in step across the
 * combo, the application's Tag and the status line. The constructor creates the controls and wires
 * the events; the create event then connects to the server, loads the companies and selects the
 * session's one. Both that selection and a user's choice in the combo pass through EmpresaElegida,
 * which sets the Tag before the overridable change handler runs. Layout depends on all panels and
 * buttons already existing.
 */
#include "platform/hostlib/FrmFormaProcesos.h"

#include "ServerIdentities.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/HostSession.h"
#include "platform/hostlib/VNDBQbe.h"
#include "platform/hostlib/VNotas.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"

#include <algorithm>

namespace {

const QString ServidorModulo = QStringLiteral("VReinpay.VReinpayDmr");
const QString ServidorModuloGUID = QString::fromUtf16(ServerIdentities::ModuleServerGuid);
// The companies come from the module server's company table, through its provider of
// client statements.
const QString ConsultaEmpresas = QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR");

constexpr int Margen = 8;
constexpr int AltoEncabezado = 36;
constexpr int AltoBotones = 45;
constexpr int AltoEstado = 20;
constexpr int AnchoBoton = 92;
constexpr int AltoBoton = 29;
constexpr int AnchoEmpresas = 260;

// Creates a component owned by the form, which frees it, and names it. The parent is used only for
// visual controls; the check is made at compile time, so the connection and the data set can pass
// null and need no SetParent.
template <class T>
T *Crear(TFrmFormaProcesos *form, TWinControl *parent, const char *name)
{
    auto *component = new T(form);
    component->SetName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<TControl, T>)
        component->SetParent(parent);
    return component;
}

} // namespace

TFrmFormaProcesos::TFrmFormaProcesos(TComponent *owner)
    : TForm(owner)
{
    // Lets the form see key presses before the focused control does, which FormKeyPress relies on
    // to turn Enter into a move.
    SetKeyPreview(true);
    SetClientWidth(682);
    SetClientHeight(461);
    CrearEncabezado();
    CrearEstado();
    CrearBotones();
    // Takes the space left between the panels aligned to the top and bottom.
    PnlProceso = Crear<TPanel>(this, this, "PnlProceso");
    PnlProceso->SetBevelOuter(bvNone);
    PnlProceso->SetAlign(alClient);

    DCOMCnction = Crear<SDCOMConnection>(this, nullptr, "DCOMCnction");
    DCOMCnction->SetServerNameProperty(ServidorModulo);
    DCOMCnction->SetServerGUIDProperty(ServidorModuloGUID);
    CdsEmpresas = Crear<SClientDataSet>(this, nullptr, "CdsEmpresas");
    CdsEmpresas->SetProviderName(QStringLiteral("DtsPTemporal"));

    // The lambdas call virtual methods when the event fires, by which time a derived form's
    // override is in place. Only the company change goes through a private step first, so an
    // override cannot miss the Tag update.
    SetOnCreate([this](TComponent *sender) { FormCreate(sender); });
    SetOnKeyPress([this](TComponent *sender, QChar &key) { FormKeyPress(sender, key); });
    cmbEmpresa->SetOnChange([this](TComponent *sender) { EmpresaElegida(sender); });
    BitBtnCancela->SetOnClick([this](TComponent *) { Close(); });
    // During construction this call reaches the version of this class, even when a derived form
    // overrides it. It needs every control created above.
    FormResize(this);
}

TFrmFormaProcesos::~TFrmFormaProcesos() = default;

// Runs once the most derived constructor has finished, so from here on a resize can safely reach
// an override.
void TFrmFormaProcesos::AfterConstruction()
{
    SetOnResize([this](TComponent *sender) { FormResize(sender); });
    TForm::AfterConstruction();
}

void TFrmFormaProcesos::CrearEncabezado()
{
    PnlEncabezado = Crear<TPanel>(this, this, "PnlEncabezado");
    PnlEncabezado->SetAlign(alTop);
    PnlEncabezado->SetHeight(AltoEncabezado);
    NotasVarnel = Crear<TVNotas>(this, PnlEncabezado, "NotasVarnel");
    NotasVarnel->SetBounds(Margen, 10, 300, 16);
    LblEmpresa = Crear<TLabel>(this, PnlEncabezado, "LblEmpresa");
    LblEmpresa->SetCaption(QStringLiteral("Empresa"));
    cmbEmpresa = Crear<TVnCmbCodigo>(this, PnlEncabezado, "cmbEmpresa");
    cmbEmpresa->SetHeight(21);
    cmbEmpresa->SetWidth(AnchoEmpresas);
}

void TFrmFormaProcesos::CrearEstado()
{
    PnlEstado = Crear<TPanel>(this, this, "PnlEstado");
    PnlEstado->SetAlign(alBottom);
    PnlEstado->SetHeight(AltoEstado);
    PnlEstado->SetBevelOuter(bvLowered);
    LblEstado = Crear<TLabel>(this, PnlEstado, "LblEstado");
    LblEstado->SetBounds(Margen, 3, 600, 14);
}

void TFrmFormaProcesos::CrearBotones()
{
    PnlBotones = Crear<TPanel>(this, this, "PnlBotones");
    PnlBotones->SetAlign(alBottom);
    PnlBotones->SetHeight(AltoBotones);
    VNDBQbe1 = Crear<TVNDBQbe>(this, PnlBotones, "VNDBQbe1");
    VNDBQbe1->SetBounds(Margen, Margen, AnchoBoton, AltoBoton);
    BitBtnAyuda = Crear<TBitBtn>(this, PnlBotones, "BitBtnAyuda");
    BitBtnAyuda->SetCaption(QStringLiteral("Ay&uda"));
    BitBtnAcepta = Crear<TBitBtn>(this, PnlBotones, "BitBtnAcepta");
    BitBtnAcepta->SetCaption(QStringLiteral("&Aceptar"));
    BitBtnCancela = Crear<TBitBtn>(this, PnlBotones, "BitBtnCancela");
    BitBtnCancela->SetCaption(QStringLiteral("&Cancelar"));
    BitBtnCancela->SetCancel(true);
    // The left position is provisional; FormResize sets the real one from the panel's width.
    for (TBitBtn *button : {BitBtnAyuda, BitBtnAcepta, BitBtnCancela})
        button->SetBounds(0, Margen, AnchoBoton, AltoBoton);
}

// The order matters: the company query needs the connection, and the selection needs the filled
// combo. An unregistered session company raises from here. An override that uses the connection or
// the current company should call this version first.
void TFrmFormaProcesos::FormCreate(TComponent *sender)
{
    ConectarServidor();
    CargarEmpresas();
    SeleccionarEmpresa(EmpresaDeSesion(), sender);
}

void TFrmFormaProcesos::FormResize(TComponent *)
{
    // Buttons to the right, the company combo at the right of the header.
    int left = PnlBotones->Width() - Margen;
    for (TBitBtn *button : {BitBtnCancela, BitBtnAcepta, BitBtnAyuda}) {
        left -= button->Width();
        button->SetLeft(left);
        left -= Margen;
    }
    // In a header 682 wide the combo of 260 starts at 414. In a narrow one it stops at the left
    // margin, and the label at zero, rather than going negative.
    const int comboLeft = std::max(Margen, PnlEncabezado->Width() - Margen - cmbEmpresa->Width());
    cmbEmpresa->SetBounds(comboLeft, 7, cmbEmpresa->Width(), cmbEmpresa->Height());
    LblEmpresa->SetBounds(std::max(0, comboLeft - Margen - LblEmpresa->Width()), 10, LblEmpresa->Width(),
                          LblEmpresa->Height());
}

void TFrmFormaProcesos::FormKeyPress(TComponent *, QChar &key)
{
    if (key != QChar(13))
        return;
    // Clearing the key keeps the focused control from also handling the Enter.
    key = QChar(0);
    SelectNext(ActiveControl(), true, true);
}

void TFrmFormaProcesos::cmbEmpresaChange(TComponent *)
{
    MostrarEstado();
}

// Sets the height of the client area, whereas CambiarTamano sets the outer size of the window and
// keeps its position.
void TFrmFormaProcesos::CambiarAltura(int altura)
{
    SetClientHeight(std::max(0, altura));
}

void TFrmFormaProcesos::CambiarTamano(int ancho, int alto)
{
    SetBounds(Left(), Top(), std::max(0, ancho), std::max(0, alto));
}

void TFrmFormaProcesos::SeleccionarEmpresa(const QString &codigo, TComponent *sender)
{
    // The code is trimmed for the search only; the error message shows it as received. Nothing
    // changes when it is not found.
    const int index = cmbEmpresa->Codigos().IndexOf(codigo.trimmed());
    if (index < 0)
        throw Exception(QStringLiteral("La Empresa [%1] no está registrada.").arg(codigo));
    cmbEmpresa->SetItemIndex(index);
    EmpresaElegida(sender);
}

void TFrmFormaProcesos::ConectarServidor()
{
    // The session's server name and GUID replace the defaults given in the constructor only when
    // they are not blank. All of this must be set before the connection is opened.
    DCOMCnction->SetComputerName(gStParSrv);
    if (!gStServerName.trimmed().isEmpty())
        DCOMCnction->SetServerName(gStServerName);
    if (!gStServerGUID.trimmed().isEmpty())
        DCOMCnction->SetServerGUID(gStServerGUID);
    DCOMCnction->SetConnected(true);
}

void TFrmFormaProcesos::CargarEmpresas()
{
    // Emptying the combo first keeps a repeated load from listing companies twice. The data set is
    // closed before its command changes, and closed again at the end because the combo then holds
    // all that is needed.
    cmbEmpresa->Limpiar();
    CdsEmpresas->Close();
    CdsEmpresas->SetRemoteServer(DCOMCnction);
    CdsEmpresas->SetCommandText(ConsultaEmpresas);
    CdsEmpresas->Open();
    for (CdsEmpresas->First(); !CdsEmpresas->Eof(); CdsEmpresas->Next()) {
        // The code is stored as plain decimal text, the form that EmpresaElegida turns back into a
        // number and SeleccionarEmpresa looks up.
        cmbEmpresa->Agregar(CdsEmpresas->FieldByName(QStringLiteral("NOM_EMPR"))->AsString().trimmed(),
                            IntToStr(CdsEmpresas->FieldByName(QStringLiteral("COD_EMPR"))->AsInteger()));
    }
    CdsEmpresas->Close();
}

QString TFrmFormaProcesos::EmpresaDeSesion() const
{
    const QString codigo = gStCodiEmpr.trimmed();
    // The Tag serves as the fallback, so a company set there earlier is selected again; a Tag of 0
    // looks for company "0".
    return codigo.isEmpty() ? IntToStr(Application->Tag()) : codigo;
}

void TFrmFormaProcesos::EmpresaElegida(TComponent *sender)
{
    const QString codigo = cmbEmpresa->CodigoActual();
    // Without a current code the Tag and the status line stay as they were, and the overridable
    // handler does not run.
    if (codigo.isEmpty())
        return;
    Application->SetTag(StrToInt(codigo));
    cmbEmpresaChange(sender);
}

void TFrmFormaProcesos::MostrarEstado()
{
    const int index = cmbEmpresa->ItemIndex();
    const QString empresa = index < 0 ? QString() : cmbEmpresa->Items()[index];
    // Passing the four texts in one arg call fills them in a single pass, so a "%1" inside a
    // company name is not taken for a placeholder.
    LblEstado->SetCaption(QStringLiteral("Empresa: %1 - %2    Usuario: %3    Servidor: %4")
                              .arg(IntToStr(Application->Tag()), empresa, gStCodiUsua, gStParSrv));
}
