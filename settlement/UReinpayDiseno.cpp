// The process form's layout and its small handlers: key press, resize, tab change and
// the operations the host and the run call on the window.

#include "settlement/UReinpay.h"

#include "library/KeyHandler.h"
#include "platform/hostlib/Gauge.h"
#include "platform/hostlib/VInfoAyuda.h"
#include "platform/hostlib/VNDBQbe.h"
#include "platform/hostlib/VNotas.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/hostlib/VnFecha.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/TabSheet.h"

#include "settlement/DReinpay.h"
#include "platform/data/SClientDataSet.h"

#include <QKeySequence>
#include <QShortcut>

#include <functional>

// Builds the window for a payroll settlement process and links its controls to their handlers. The
// constructor first creates all the controls with their starting values, then fills the lookup
// buttons, and connects events only after that, so no starting value triggers a handler of this
// form. File-local helpers do the repeated creation and placement, while the creation methods fill
// the member pointers that all later steps and handlers rely on. Afterwards the small methods at
// the end let callers switch the error button and the input pages on or off, read the update
// option, and keep the prototype list on the code typed in the form.
TFrmReinpay *FrmReinpay = nullptr;
bool gBoPerIns = false;
double gDtFecInicReinc = 0;

namespace {

// Edits, date buttons, lookup buttons and code combos share this height, so the pieces of one
// input row line up.
constexpr int AltoEdit = 21;
// Lookup buttons use this width as well. Rows leave a gap of 2 beside the edit: EdtFecProc starts
// at 120 and is 80 wide, so it ends at 200, and its button covers 202 to 224.
constexpr int AnchoBotonFecha = 22;
constexpr int AltoCasilla = 17;

// Creates a component under its owner, names it and, for visual types, puts it in a parent. The
// object is handed to the owner, so callers keep plain pointers and never delete them.
template <class T>
T *Crear(TComponent *owner, TWinControl *parent, const char *name)
{
    auto *component = new T(owner);
    component->SetName(QString::fromLatin1(name));
    // Decided at compile time: a type that does not derive from TControl has no parent to set, and
    // the parent argument is then ignored.
    if constexpr (std::is_base_of_v<TControl, T>)
        component->SetParent(parent);
    return component;
}

// Sets only the position and leaves the size to the label. A label that needs a fixed width must
// get its bounds afterwards, as LblItemActual does.
TLabel *Etiqueta(TComponent *owner, TWinControl *parent, const char *name, const QString &caption, int left,
                 int top)
{
    auto *label = Crear<TLabel>(owner, parent, name);
    label->SetCaption(caption);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

// The height is fixed by AltoEdit, so a caller gives only position and width. Positions count from
// the parent's own corner, not from the form's.
TEdit *Caja(TComponent *owner, TWinControl *parent, const char *name, int left, int top, int width)
{
    auto *edit = Crear<TEdit>(owner, parent, name);
    edit->SetBounds(left, top, width, AltoEdit);
    return edit;
}

TCheckBox *Casilla(TComponent *owner, TWinControl *parent, const char *name, const QString &caption, int left,
                   int top, int width)
{
    auto *box = Crear<TCheckBox>(owner, parent, name);
    box->SetCaption(caption);
    box->SetBounds(left, top, width, AltoCasilla);
    return box;
}

TVnFecha *BotonFecha(TComponent *owner, TWinControl *parent, const char *name, int left, int top)
{
    auto *picker = Crear<TVnFecha>(owner, parent, name);
    picker->SetBounds(left, top, AnchoBotonFecha, AltoEdit);
    picker->SetHint(QStringLiteral("Fecha"));
    return picker;
}

// Creates the button only. Its columns, titles and connection come later from ConfigurarLupas, and
// its events from ConectarEventos.
TVPField *Lupa(TComponent *owner, TWinControl *parent, const char *name, const QString &hint, int left, int top)
{
    auto *button = Crear<TVPField>(owner, parent, name);
    button->SetBounds(left, top, AnchoBotonFecha, AltoEdit);
    button->SetHint(hint);
    return button;
}

TTabSheet *Pagina(TComponent *owner, TPageControl *pages, const char *name, const QString &caption)
{
    // The null parent is deliberate: a page gets its place through SetPageControl on the next
    // line, so the page control has to exist before the page is made.
    auto *page = Crear<TTabSheet>(owner, nullptr, name);
    page->SetPageControl(pages);
    page->SetCaption(caption);
    return page;
}

TGroupBox *Grupo(TComponent *owner, TWinControl *parent, const char *name, const QString &caption, int left,
                 int top, int width, int height)
{
    auto *group = Crear<TGroupBox>(owner, parent, name);
    group->SetCaption(caption);
    group->SetBounds(left, top, width, height);
    return group;
}

// Hidden and locked: options the form carries that no user of this process reaches.
void Ocultar(TControl *control)
{
    control->SetVisible(false);
    // Disabling matters beyond hiding: the F2 shortcut tests whether the button is enabled, not
    // whether it is visible, so this is what keeps F2 from opening a hidden button's chooser.
    control->SetEnabled(false);
}

// Locks the edit alone. The lookup or date button beside it has to be disabled separately, and
// unlocking means restoring both the enabled state and the colour.
void Bloquear(TEdit *edit, TColor color)
{
    edit->SetEnabled(false);
    edit->SetColor(color);
}

// F2 on an input opens its lookup or date chooser, so that a keyboard user reaches
// what the flat buttons beside the inputs offer to the mouse.
void AbrirConF2(TWinControl *input, TControl *button, std::function<void()> abrir)
{
    // The shortcut is a child of the input's widget and goes away with it. It is also the context
    // of the connection below, so the stored action cannot run after the input is gone.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F2), input->Widget());
    // Limits the shortcut to the moment its own input has the focus. Many inputs of this window
    // register F2, and a window-wide context would make the key ambiguous between them.
    shortcut->setContext(Qt::WidgetShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [button, abrir = std::move(abrir)] {
        // Tested when the key is pressed, not when the shortcut is made, so F2 follows the button
        // as handlers enable and disable it.
        if (button->Enabled())
            RunHandler(abrir);
    });
}

// The plain case: F2 does exactly what a click on the button does. Inputs whose chooser must first
// be given the current text use the overload above with an action of their own.
void AbrirConF2(TWinControl *input, TControl *button)
{
    AbrirConF2(input, button, [button] { button->Click(); });
}

} // namespace

// The order of the calls in the body counts. Lookups and events dereference the controls the three
// creation methods make, and the closing FormResize needs the update button and the progress page
// to exist.
TFrmReinpay::TFrmReinpay(TComponent *owner)
    : TFrmFormaProcesos(owner)
{
    // The process data module binds its data sets to "FrmReinpay.DCOMCnction".
    SetName(QStringLiteral("FrmReinpay"));
    SetCaption(QStringLiteral("GESTION ADMON. REC. HUMANOS - Nómina - Liquidación por Reintegro"));
    SetHelpContext(560300102);
    // The contents of the process panel are laid out for this width: the employee panel and the
    // page control start at 8 and are 666 wide, which leaves 8 on the right of 682.
    SetClientWidth(682);
    SetClientHeight(461);
    NotasVarnel->SetTituloForma(QStringLiteral("Liquidación por Reintegro"));
    NotasVarnel->SetForma(QStringLiteral("FrmDefpay"));

    CrearEncabezado();
    CrearPaginas();
    CrearBotones();
    VInfoAyuda1 = Crear<TVInfoAyuda>(this, nullptr, "VInfoAyuda1");
    DComVDefpay = Crear<SDCOMConnection>(this, nullptr, "DComVDefpay");

    ConfigurarLupas();
    ConectarEventos();
    ConectarEventosFechas();
    OrdenarTabulacion();
    FormResize(this);
}

TFrmReinpay::~TFrmReinpay()
{
    // The pages go with the base form, after this form's part: taking them off must not
    // reach the tab-change handler.
    PageControl1->SetOnChange({});
    // Cleared only when the global still points at this window, so destroying one instance does
    // not drop the pointer to another that has taken its place.
    if (FrmReinpay == this)
        FrmReinpay = nullptr;
}

// Builds the date row, the settlement type and the employee row, all inside the base form's
// PnlProceso.
void TFrmReinpay::CrearEncabezado()
{
    PnlFecLiquida = Crear<TPanel>(this, PnlProceso, "PnlFecLiquida");
    PnlFecLiquida->SetBevelOuter(bvNone);
    PnlFecLiquida->SetBounds(8, 6, 420, 27);
    Label1 = Etiqueta(this, PnlFecLiquida, "Label1", QStringLiteral("Fecha Liquidación"), 0, 7);
    EdtFecProc = Caja(this, PnlFecLiquida, "EdtFecProc", 120, 3, 80);
    VnFecha1 = BotonFecha(this, PnlFecLiquida, "VnFecha1", 202, 3);
    Label2 = Etiqueta(this, PnlFecLiquida, "Label2", QStringLiteral("Fecha Pago"), 240, 7);
    EdtFecPago = Caja(this, PnlFecLiquida, "EdtFecPago", 312, 3, 80);
    VnFecha6 = BotonFecha(this, PnlFecLiquida, "VnFecha6", 394, 3);
    // The payment date is created and later wired like the other dates although it is not shown,
    // so ConectarEventosFechas can treat all of its rows alike.
    for (TControl *control : std::initializer_list<TControl *>{Label2, EdtFecPago, VnFecha6})
        Ocultar(control);

    RdoGrpTip_Liq = Crear<TRadioGroup>(this, PnlProceso, "RdoGrpTip_Liq");
    RdoGrpTip_Liq->SetCaption(QStringLiteral(" Tipo de Liquidación "));
    RdoGrpTip_Liq->SetColumns(3);
    RdoGrpTip_Liq->SetItems(QStringList{QStringLiteral("Normal"), QStringLiteral("Integral"),
                                        QStringLiteral("Jubilación")});
    // Starts on the first item, "Normal". The group is hidden below, so this choice stands until
    // code changes it.
    RdoGrpTip_Liq->SetItemIndex(0);
    RdoGrpTip_Liq->SetBounds(436, 0, 238, 38);
    Ocultar(RdoGrpTip_Liq);

    PnlEmpleado = Crear<TPanel>(this, PnlProceso, "PnlEmpleado");
    PnlEmpleado->SetBevelOuter(bvNone);
    PnlEmpleado->SetBounds(8, 38, 666, 44);
    // One row for each label and edit pair of the employee panel. The two reference fields are
    // bound to the form's own pointers, so assigning through them in the loop fills the members.
    struct TColumna
    {
        TLabel *&etiqueta;
        const char *nombreEtiqueta;
        const char *titulo;
        TEdit *&caja;
        const char *nombreCaja;
        int left;
        int width;
    };
    // Left positions and widths are fitted to the 666 of the panel: the last column starts at 552
    // and is 114 wide. The gap after the first edit, from 100 to 128, is wider than the others
    // because the lookup button sits there, from 102 to 124.
    const TColumna columnas[] = {
        {LblNroCont, "LblNroCont", "Nro. Contrato", EdtNroCont, "EdtNroCont", 0, 100},
        {LblCodEmpl, "LblCodEmpl", "Identificación", EdtCodEmpl, "EdtCodEmpl", 128, 100},
        {Label15, "Label15", "Nombres", EdtNmbEmpl, "EdtNmbEmpl", 232, 156},
        {Label16, "Label16", "Apellidos", EdtApeEmpl, "EdtApeEmpl", 392, 156},
        {Label17, "Label17", "Cod. Interno", EdtCodInte, "EdtCodInte", 552, 114},
    };
    for (const TColumna &c : columnas) {
        // The titles are narrow literals with accented letters, hence fromUtf8; the component
        // names are plain ASCII, for which Latin-1 is enough.
        c.etiqueta = Etiqueta(this, PnlEmpleado, c.nombreEtiqueta, QString::fromUtf8(c.titulo), c.left, 2);
        c.caja = Caja(this, PnlEmpleado, c.nombreCaja, c.left, 19, c.width);
        // These edits only display the chosen employee: the user cannot type in them, and the Tab
        // key passes over them unless their tab stop is set again.
        c.caja->SetReadOnly(true);
        c.caja->SetTabStop(false);
    }
    // The identification is where a keyboard user asks for the employee lookup.
    EdtCodEmpl->SetTabStop(true);
    VPFCodEmpl = Lupa(this, PnlEmpleado, "VPFCodEmpl", QStringLiteral("Lupa Ayuda Empleados"), 102, 19);
    VPFCodEmpl->SetTag(1);
}

void TFrmReinpay::CrearPaginas()
{
    PageControl1 = Crear<TPageControl>(this, PnlProceso, "PageControl1");
    PageControl1->SetMultiLine(true);
    PageControl1->SetBounds(8, 88, 666, 266);
    CrearOpcionesLiquidacion();
    CrearRangoIndemnizacion();
    CrearVacaciones();
    CrearPrimas();
    CrearLiquidacion();
    CrearBonificaciones();
    CrearProgreso();
    // Chosen after every page exists and before the change handler is connected, so opening the
    // form does not yet touch the data module's prototype list.
    PageControl1->SetActivePage(TabSheet1);
}

// Builds the first page: the run options and the settlement prototype, whose code edit
// PageControl1Change reads when the page is shown.
void TFrmReinpay::CrearOpcionesLiquidacion()
{
    TabSheet1 = Pagina(this, PageControl1, "TabSheet1", QStringLiteral("Opciones Liquidación"));
    PnlActualizar = Crear<TPanel>(this, TabSheet1, "PnlActualizar");
    PnlActualizar->SetBevelOuter(bvNone);
    PnlActualizar->SetBounds(8, 8, 640, 56);
    ChckBxSimula = Casilla(this, PnlActualizar, "ChckBxSimula", QStringLiteral("Simulación"), 12, 8, 150);
    ChckBoxActualizar =
        Casilla(this, PnlActualizar, "ChckBoxActualizar", QStringLiteral("Actualizar Contratos"), 12, 31, 150);
    ChcBorraPreno = Casilla(this, PnlActualizar, "ChcBorraPreno", QStringLiteral("&Borrar Prenómina"), 200, 8, 150);
    ChckVencimiento =
        Casilla(this, PnlActualizar, "ChckVencimiento", QStringLiteral("Actualiza Fec.Venc."), 200, 31, 150);
    // Hidden options keep their state and can still be read: PermisoActualizar takes its answer
    // from ChckBoxActualizar, which no user can tick here.
    for (TControl *control : std::initializer_list<TControl *>{ChckBoxActualizar, ChcBorraPreno, ChckVencimiento})
        Ocultar(control);

    GrpPrototipo = Grupo(this, TabSheet1, "GrpPrototipo", QStringLiteral("  Prototipo de Liquidación  "), 8, 74, 640,
                         62);
    LblCOD_PROT = Etiqueta(this, GrpPrototipo, "LblCOD_PROT", QStringLiteral("Código"), 12, 31);
    EdtCodProt = Caja(this, GrpPrototipo, "EdtCodProt", 60, 27, 64);
    VPFNmTprot =
        Lupa(this, GrpPrototipo, "VPFNmTprot", QStringLiteral("Lupa de Ayuda Prototipos de Liquidación"), 126, 27);
    EdtNomProt = Caja(this, GrpPrototipo, "EdtNomProt", 152, 27, 320);
}

void TFrmReinpay::CrearRangoIndemnizacion()
{
    TabShtRango = Pagina(this, PageControl1, "TabShtRango", QStringLiteral("Rango Indemnización"));
    // Only the tab is hidden. The controls of the page must still be created, because
    // ConectarEventos and ConfigurarLupas use them without a null check.
    TabShtRango->SetTabVisible(false);
    PgcRango = Crear<TPageControl>(this, TabShtRango, "PgcRango");
    PgcRango->SetAlign(alClient);

    TabShtIndemnizacion = Pagina(this, PgcRango, "TabShtIndemnizacion", QStringLiteral("Indemnización"));
    ChckBoxIndem = Casilla(this, TabShtIndemnizacion, "ChckBoxIndem", QStringLiteral("Indemnización"), 12, 10, 200);
    RdoBtnIndemCalen = Crear<TRadioButton>(this, TabShtIndemnizacion, "RdoBtnIndemCalen");
    RdoBtnIndemCalen->SetCaption(QStringLiteral("Dias Calendario"));
    RdoBtnIndemCalen->SetBounds(32, 34, 150, AltoCasilla);
    RdoBtnIndemComer = Crear<TRadioButton>(this, TabShtIndemnizacion, "RdoBtnIndemComer");
    RdoBtnIndemComer->SetCaption(QStringLiteral("Dias Comerciales"));
    RdoBtnIndemComer->SetBounds(200, 34, 150, AltoCasilla);
    ChkDiaTrab = Casilla(this, TabShtIndemnizacion, "ChkDiaTrab", QStringLiteral("Rango con mes completo"), 32, 58,
                         200);
    ChckRango = Casilla(this, TabShtIndemnizacion, "ChckRango", QStringLiteral("Seleccionar Rango"), 12, 82, 200);
    // The day-count choices start disabled, while the ChckBoxIndem and ChckRango boxes around them
    // start usable.
    for (TControl *control : std::initializer_list<TControl *>{RdoBtnIndemCalen, RdoBtnIndemComer, ChkDiaTrab})
        control->SetEnabled(false);
    PnlIndemnizacion = Crear<TPanel>(this, TabShtIndemnizacion, "PnlIndemnizacion");
    PnlIndemnizacion->SetBounds(12, 106, 600, 40);
    LblCOD_TIND = Etiqueta(this, PnlIndemnizacion, "LblCOD_TIND", QStringLiteral("Código Rango"), 8, 13);
    EdtCodIndem = Caja(this, PnlIndemnizacion, "EdtCodIndem", 96, 9, 64);
    VPFNmTinde =
        Lupa(this, PnlIndemnizacion, "VPFNmTinde", QStringLiteral("Lupa de Ayuda Rangos de Indemnización"), 162, 9);
    EdtNomTind = Caja(this, PnlIndemnizacion, "EdtNomTind", 188, 9, 320);
    // The code, the name and the lookup button of the range start locked together, so no range can
    // be entered at first.
    Bloquear(EdtCodIndem, clInactiveBorder);
    Bloquear(EdtNomTind, clInactiveBorder);
    VPFNmTinde->SetEnabled(false);

    TabShtRetencion = Pagina(this, PgcRango, "TabShtRetencion", QStringLiteral("Retención"));
    ChckBaseReteMes =
        Casilla(this, TabShtRetencion, "ChckBaseReteMes", QStringLiteral("Base Retención por Mes"), 12, 10, 200);
    ChkBonificacion =
        Casilla(this, TabShtRetencion, "ChkBonificacion", QStringLiteral("Registra Bonificación"), 12, 34, 200);
    GrpFecRete = Grupo(this, TabShtRetencion, "GrpFecRete", QStringLiteral(" Fecha Retención "), 260, 4, 300, 66);
    ChkFecRete = Casilla(this, GrpFecRete, "ChkFecRete", QStringLiteral("Mes Anterior a fec.Proceso"), 12, 20, 270);
    ChkDiaRete = Casilla(this, GrpFecRete, "ChkDiaRete", QStringLiteral("Día Anterior a fec.Proceso"), 12, 42, 270);
    Label11 = Etiqueta(this, TabShtRetencion, "Label11", QStringLiteral("Concepto Bonificación"), 12, 88);
    EdtCodBoni = Caja(this, TabShtRetencion, "EdtCodBoni", 150, 84, 64);
    VPFConcBoni =
        Lupa(this, TabShtRetencion, "VPFConcBoni", QStringLiteral("Lupa de Ayuda Conceptos de Nómina"), 216, 84);
    EdtNomBonificacion = Caja(this, TabShtRetencion, "EdtNomBonificacion", 242, 84, 320);
    Bloquear(EdtCodBoni, clBtnFace);
    Bloquear(EdtNomBonificacion, clBtnFace);
    // With this button disabled, F2 on EdtCodBoni does nothing either, since the shortcut follows
    // the button's state.
    VPFConcBoni->SetEnabled(false);
    PgcRango->SetActivePage(TabShtIndemnizacion);
}

void TFrmReinpay::CrearVacaciones()
{
    TabShtVaca = Pagina(this, PageControl1, "TabShtVaca", QStringLiteral("Vacaciones"));
    Label5 = Etiqueta(this, TabShtVaca, "Label5", QStringLiteral("Forma de Pago de las"), 16, 22);
    Label6 = Etiqueta(this, TabShtVaca, "Label6", QStringLiteral("Vacaciones"), 16, 38);
    RdoGrpVaca = Crear<TRadioGroup>(this, TabShtVaca, "RdoGrpVaca");
    RdoGrpVaca->SetColumns(2);
    RdoGrpVaca->SetItems(QStringList{QStringLiteral("Días Calendario"), QStringLiteral("Días Hábiles")});
    // Item 0 is "Días Calendario", so calendar days are the starting choice for paying vacations.
    RdoGrpVaca->SetItemIndex(0);
    RdoGrpVaca->SetBounds(176, 10, 320, 48);
    ChkDescarta31 =
        Casilla(this, TabShtVaca, "ChkDescarta31", QStringLiteral("Descartar dia 31 para pago"), 16, 74, 260);
    ChkDescarta31->SetChecked(true);
    ChkDia30Hab = Casilla(this, TabShtVaca, "ChkDia30Hab", QStringLiteral("Dia Habil dias 30"), 16, 98, 260);
}

// Builds the two bonus date ranges. Their four edits and date buttons are paired row by row in
// ConectarEventosFechas, so a new date here needs a row there too.
void TFrmReinpay::CrearPrimas()
{
    TabSheet3 = Pagina(this, PageControl1, "TabSheet3", QStringLiteral("Primas"));
    TabSheet3->SetTabVisible(false);

    GrpPrimaLegal = Grupo(this, TabSheet3, "GrpPrimaLegal", QStringLiteral("  Prima Legal  "), 8, 8, 640, 62);
    Label7 = Etiqueta(this, GrpPrimaLegal, "Label7", QStringLiteral("Fecha Inicio"), 12, 31);
    EdtFecInicPrimaL = Caja(this, GrpPrimaLegal, "EdtFecInicPrimaL", 90, 27, 80);
    VnFecha2 = BotonFecha(this, GrpPrimaLegal, "VnFecha2", 172, 27);
    Label8 = Etiqueta(this, GrpPrimaLegal, "Label8", QStringLiteral("Fecha Final"), 220, 31);
    EdtFecFinaPrimaL = Caja(this, GrpPrimaLegal, "EdtFecFinaPrimaL", 292, 27, 80);
    VnFecha3 = BotonFecha(this, GrpPrimaLegal, "VnFecha3", 374, 27);

    GrpPrimaExtra =
        Grupo(this, TabSheet3, "GrpPrimaExtra", QStringLiteral("  Prima ExtraLegal  "), 8, 78, 640, 104);
    Label9 = Etiqueta(this, GrpPrimaExtra, "Label9", QStringLiteral("Fecha Inicio"), 12, 31);
    EdtFecInicPrimaE = Caja(this, GrpPrimaExtra, "EdtFecInicPrimaE", 90, 27, 80);
    VnFecha4 = BotonFecha(this, GrpPrimaExtra, "VnFecha4", 172, 27);
    Label10 = Etiqueta(this, GrpPrimaExtra, "Label10", QStringLiteral("Fecha Final"), 220, 31);
    EdtFecFinaPrimaE = Caja(this, GrpPrimaExtra, "EdtFecFinaPrimaE", 292, 27, 80);
    VnFecha5 = BotonFecha(this, GrpPrimaExtra, "VnFecha5", 374, 27);
    LblCOD_PROT1 = Etiqueta(this, GrpPrimaExtra, "LblCOD_PROT1", QStringLiteral("Prototipo de Liquidación"), 12, 66);
    EdtProtPrimaExtra = Caja(this, GrpPrimaExtra, "EdtProtPrimaExtra", 160, 62, 64);
    VPFProtoExtra = Lupa(this, GrpPrimaExtra, "VPFProtoExtra",
                         QStringLiteral("Lupa de Ayuda Prototipos de Liquidación"), 226, 62);
    EdtNomProtoExtra = Caja(this, GrpPrimaExtra, "EdtNomProtoExtra", 252, 62, 320);
}

void TFrmReinpay::CrearLiquidacion()
{
    TabSheet2 = Pagina(this, PageControl1, "TabSheet2", QStringLiteral("Liquidacion"));
    // Holds a reference to the member pointer, so the loop below both creates the check box and
    // stores it in the form.
    struct TOpcion
    {
        TCheckBox *&casilla;
        const char *nombre;
    };
    const TOpcion opciones[] = {{Chkuno1, "Chkuno1"}, {Chkdos2, "Chkdos2"}, {Chktres, "Chktres"},
                                {Chkcuat, "Chkcuat"}, {Chkcinc, "Chkcinc"}, {Chkseis, "Chkseis"},
                                {Chksiet, "Chksiet"}, {Chkocho, "Chkocho"}, {ChkNuev, "ChkNuev"}};
    // Five in the left column, four in the right one; each is captioned with its own
    // name until the settlement server's captions arrive.
    for (int i = 0; i < int(std::size(opciones)); ++i) {
        // Turns the index into a column and a row. Index 4 gives column 0, row 4, placed at 16,
        // 136; index 6 gives column 1, row 1, placed at 336, 46.
        const int columna = i < 5 ? 0 : 1;
        const int fila = i < 5 ? i : i - 5;
        const QString nombre = QString::fromLatin1(opciones[i].nombre);
        opciones[i].casilla =
            Casilla(this, TabSheet2, opciones[i].nombre, nombre, 16 + columna * 320, 16 + fila * 30, 300);
        // Every option starts ticked, so a user excludes options rather than picking them. No
        // click handler is connected to these boxes here.
        opciones[i].casilla->SetChecked(true);
    }
}

void TFrmReinpay::CrearBonificaciones()
{
    TabSheet8 = Pagina(this, PageControl1, "TabSheet8", QStringLiteral("Bonificaciones"));
    LblConcepto = Etiqueta(this, TabSheet8, "LblConcepto", QStringLiteral("Concepto"), 16, 20);
    EdtCodConc = Caja(this, TabSheet8, "EdtCodConc", 120, 16, 64);
    VnCmbConc = Crear<TVnCmbCodigo>(this, TabSheet8, "VnCmbConc");
    VnCmbConc->SetBounds(188, 16, 320, AltoEdit);
    LblPrototipo = Etiqueta(this, TabSheet8, "LblPrototipo", QStringLiteral("Prototipo Base"), 16, 50);
    Edit1 = Caja(this, TabSheet8, "Edit1", 120, 46, 64);
    VnCmbProt = Crear<TVnCmbCodigo>(this, TabSheet8, "VnCmbProt");
    VnCmbProt->SetBounds(188, 46, 320, AltoEdit);
    CBAnterior = Casilla(this, TabSheet8, "CBAnterior", QStringLiteral("Cumple Dia Anterior"), 16, 80, 200);

    RdoGrpLey78 = Crear<TRadioGroup>(this, TabSheet8, "RdoGrpLey78");
    RdoGrpLey78->SetCaption(QStringLiteral("  Validar Ley Año 78 "));
    RdoGrpLey78->SetColumns(2);
    RdoGrpLey78->SetItems(QStringList{QStringLiteral("Si"), QStringLiteral("No")});
    // Item 1 is "No". The date of the law below starts locked to match, with both its edit and its
    // date button disabled.
    RdoGrpLey78->SetItemIndex(1);
    RdoGrpLey78->SetBounds(16, 106, 200, 48);
    Label13 = Etiqueta(this, TabSheet8, "Label13", QStringLiteral("Fecha de Ley"), 236, 130);
    EdtFecLey = Caja(this, TabSheet8, "EdtFecLey", 320, 126, 80);
    Bloquear(EdtFecLey, TColor(0xE9E9E9));
    VnFecLey = BotonFecha(this, TabSheet8, "VnFecLey", 402, 126);
    VnFecLey->SetEnabled(false);
}

// Builds the page that shows how the run advances. HabilitarOpciones leaves this page out, so it
// stays usable while the input pages are disabled.
void TFrmReinpay::CrearProgreso()
{
    TbsGrdProgreso = Pagina(this, PageControl1, "TbsGrdProgreso", QStringLiteral("Información de Progreso"));
    GroupBox6 = Grupo(this, TbsGrdProgreso, "GroupBox6", QString(), 8, 8, 640, 150);
    GgePorProc = Crear<TGauge>(this, GroupBox6, "GgePorProc");
    GgePorProc->SetBounds(12, 20, 616, 26);
    GgePorProc->SetForeColor(clLime);
    GgePorProc->Font().SetName(QStringLiteral("Arial"));
    GgePorProc->Font().SetStyle(fsBold);
    // Maximum and progress both start at 0, in step with the "0 de 0" text, until a total is
    // known.
    GgePorProc->SetMaxValue(0);
    GgePorProc->SetProgress(0);
    Label14 = Etiqueta(this, GroupBox6, "Label14", QStringLiteral("Último Empleado Liquidado:"), 12, 62);
    LblNomEmpl = Etiqueta(this, GroupBox6, "LblNomEmpl", QStringLiteral("Último Empleado"), 190, 62);
    Label3 = Etiqueta(this, GroupBox6, "Label3", QStringLiteral("Tiempo Transcurrido:"), 12, 88);
    LblEllapsed = Etiqueta(this, GroupBox6, "LblEllapsed", QString(), 190, 88);
    LblItemActual = Etiqueta(this, GroupBox6, "LblItemActual", QStringLiteral("0 de 0"), 428, 122);
    // Automatic sizing is turned off before the bounds are set, so the label keeps its 200 width
    // and the count can grow to the left. Its right edge, 428 + 200 = 628, is that of the gauge,
    // 12 + 616.
    LblItemActual->SetAutoSize(false);
    LblItemActual->SetAlignment(taRightJustify);
    LblItemActual->SetBounds(428, 122, 200, 16);

    BitBtnActualizar = Crear<TButton>(this, TbsGrdProgreso, "BitBtnActualizar");
    BitBtnActualizar->SetCaption(QStringLiteral("Actualizar"));
    // The left value of 0 is provisional: FormResize centres the button, and the constructor calls
    // it once at the end.
    BitBtnActualizar->SetBounds(0, 170, 92, 29);
}

void TFrmReinpay::CrearBotones()
{
    // This component is not created here but comes from the base form, so only its settings are
    // changed.
    VNDBQbe1->SetTag(1);
    VNDBQbe1->SetSQLUpperCase(true);
    Ocultar(VNDBQbe1);

    BitBtnError = Crear<TBitBtn>(this, PnlBotones, "BitBtnError");
    BitBtnError->SetCaption(QStringLiteral("&Errores"));
    BitBtnError->SetHint(QStringLiteral("Lista de Errores"));
    BitBtnError->SetBounds(8, 8, 92, 29);
    // Stays disabled until ActiveBtnError receives the letter 'A'.
    BitBtnError->SetEnabled(false);
}

// The lookup buttons as the form's layout sets them; every one reads through the
// base form's connection to the module's own server.
void TFrmReinpay::ConfigurarLupas()
{
    // One row for each lookup button. The button is stored as a plain pointer copy, so all the
    // buttons must exist before this table is built.
    struct TLupa
    {
        TVPField *boton;
        QStringList variables;
        QString titulo;
        QStringList titulos;
    };
    // Column names and titles are matched by position: in the first row COD_EMPL is second and so
    // is "Identificación". Adding or moving a column means doing the same in both lists.
    const TLupa lupas[] = {
        {VPFCodEmpl,
         {QStringLiteral("NRO_CONT"), QStringLiteral("COD_EMPL"), QStringLiteral("NOM_EMPL"),
          QStringLiteral("APE_EMPL"), QStringLiteral("COD_INTE")},
         QStringLiteral(" Lista de Empleados"),
         {QStringLiteral("Nro. Contrato"), QStringLiteral("Identificación"), QStringLiteral("Nombres"),
          QStringLiteral("Apellidos"), QStringLiteral("Cod. Interno")}},
        {VPFNmTprot,
         {QStringLiteral("cod_prot"), QStringLiteral("nom_prot")},
         QStringLiteral(" Lista de Prototipos de Liquidación"),
         {QStringLiteral("Prototipo de Liquidación"), QStringLiteral("Nombre Prototipo de Liquidación")}},
        {VPFConcBoni,
         {QStringLiteral("cod_conc"), QStringLiteral("nom_conc")},
         QStringLiteral("Lista de Conceptos de Nómina"),
         {QStringLiteral("Código Concepto"), QStringLiteral("Nombre Concepto")}},
        {VPFNmTinde,
         {QStringLiteral("cod_tind"), QStringLiteral("nom_tind")},
         QStringLiteral(" Lista de Rangos de Indemnización"),
         {QStringLiteral("Rango de Indemnización"), QStringLiteral("Nombre del Rango de Indemnización")}},
    };
    for (const TLupa &lupa : lupas) {
        // Each name goes into both lists, which keeps them equal in length and order. Since Add
        // appends, calling this method a second time on the same form would list every column
        // twice.
        for (const QString &variable : lupa.variables) {
            lupa.boton->Variables().Add(variable);
            lupa.boton->Valores().Add(variable);
        }
        for (const QString &titulo : lupa.titulos)
            lupa.boton->Titulos().Add(titulo);
        lupa.boton->SetTitulo(lupa.titulo);
        lupa.boton->SetDataBaseName(QStringLiteral("DBVarnel"));
    }
    for (TVPField *boton : {VPFCodEmpl, VPFNmTprot, VPFConcBoni, VPFNmTinde, VPFProtoExtra})
        boton->SetRemoteServer(DCOMCnction);
}

// Connects each control to the method that handles it. The lambdas capture the form itself, so
// they are valid only while the form lives; the destructor removes the one for tab changes early,
// because removing pages could still fire it.
void TFrmReinpay::ConectarEventos()
{
    // The close query passes canClose by reference, so the handler can refuse to close the window
    // by changing it.
    SetOnCloseQuery([this](TComponent *sender, bool &canClose) { FormCloseQuery(sender, canClose); });
    PageControl1->SetOnChange([this](TComponent *sender) { PageControl1Change(sender); });

    ChckBxSimula->SetOnClick([this](TComponent *sender) { ChckBxSimulaClick(sender); });
    ChckBoxActualizar->SetOnClick([this](TComponent *sender) { ChckBoxActualizarClick(sender); });
    ChckVencimiento->SetOnClick([this](TComponent *sender) { ChckVencimientoClick(sender); });
    ChkFecRete->SetOnClick([this](TComponent *sender) { ChkFecReteClick(sender); });
    ChkDiaRete->SetOnClick([this](TComponent *sender) { ChkDiaReteClick(sender); });
    ChckBoxIndem->SetOnClick([this](TComponent *sender) { ChckBoxIndemClick(sender); });
    ChckRango->SetOnClick([this](TComponent *sender) { ChckRangoClick(sender); });
    ChkBonificacion->SetOnClick([this](TComponent *sender) { ChkBonificacionClick(sender); });

    EdtCodProt->SetOnExit([this](TComponent *sender) { EdtCodProtExit(sender); });
    VPFNmTprot->SetOnAssignSQL([this](TComponent *sender) { VPFNmTprotAssignSQL(sender); });
    VPFNmTprot->SetOnClick([this](TComponent *sender) { VPFNmTprotClick(sender); });
    VPFNmTinde->SetOnAssignSQL([this](TComponent *sender) { VPFNmTindeAssignSQL(sender); });
    EdtCodBoni->SetOnExit([this](TComponent *sender) { EdtCodBoniExit(sender); });
    VPFConcBoni->SetOnAssignSQL([this](TComponent *sender) { VPFConcBoniAssignSQL(sender); });
    VPFConcBoni->SetOnClick([this](TComponent *sender) { VPFConcBoniClick(sender); });
    EdtCodConc->SetOnChange([this](TComponent *sender) { EdtCodConcChange(sender); });
    EdtCodConc->SetOnExit([this](TComponent *sender) { EdtCodConcExit(sender); });
    VnCmbConc->SetOnChange([this](TComponent *sender) { VnCmbConcChange(sender); });
    Edit1->SetOnChange([this](TComponent *sender) { Edit1Change(sender); });
    Edit1->SetOnExit([this](TComponent *sender) { Edit1Exit(sender); });
    VnCmbProt->SetOnChange([this](TComponent *sender) { VnCmbProtChange(sender); });
    RdoGrpLey78->SetOnClick([this](TComponent *sender) { RdoGrpLey78Click(sender); });
    VnFecLey->SetOnClick([this](TComponent *sender) { VnFecLeyClick(sender); });

    VPFCodEmpl->SetOnClick([this](TComponent *sender) { VPFCodEmplClick(sender); });
    BitBtnAcepta->SetOnClick([this](TComponent *sender) { BitBtnAceptaClick(sender); });
    BitBtnActualizar->SetOnClick([this](TComponent *sender) { BitBtnActualizarClick(sender); });
    BitBtnError->SetOnClick([this](TComponent *sender) { BitBtnErrorClick(sender); });

    // The identification and the contract number open the same employee lookup. Both edits are
    // read-only, yet they can take the focus, which is all the shortcut needs.
    AbrirConF2(EdtCodEmpl, VPFCodEmpl);
    AbrirConF2(EdtNroCont, VPFCodEmpl);
    AbrirConF2(EdtCodProt, VPFNmTprot);
    AbrirConF2(EdtCodBoni, VPFConcBoni);
    // The date typed in the edit is handed to the chooser before the click, so the chooser starts
    // from that date. The button is disabled at first, and F2 stays without effect until it is
    // enabled.
    AbrirConF2(EdtFecLey, VnFecLey, [this] {
        VnFecLey->SetFecha(EdtFecLey->Text());
        VnFecLey->Click();
    });
}

void TFrmReinpay::ConectarEventosFechas()
{
    // One row for each date edit: its button and the form methods for a click on the button, a
    // double click on the edit and leaving the edit. Pointers to members let one loop wire them
    // all.
    struct TFecha
    {
        TEdit *caja;
        TVnFecha *selector;
        void (TFrmReinpay::*click)(TComponent *);
        void (TFrmReinpay::*dobleClick)(TComponent *);
        void (TFrmReinpay::*salida)(TComponent *);
    };
    // Rows must pair an edit with its own button and handlers. The compiler cannot catch a mix-up,
    // because all the handlers have the same signature.
    const TFecha fechas[] = {
        {EdtFecProc, VnFecha1, &TFrmReinpay::VnFecha1Click, &TFrmReinpay::EdtFecProcDblClick,
         &TFrmReinpay::EdtFecProcExit},
        {EdtFecInicPrimaL, VnFecha2, &TFrmReinpay::VnFecha2Click, &TFrmReinpay::EdtFecInicPrimaLDblClick,
         &TFrmReinpay::EdtFecInicPrimaLExit},
        {EdtFecFinaPrimaL, VnFecha3, &TFrmReinpay::VnFecha3Click, &TFrmReinpay::EdtFecFinaPrimaLDblClick,
         &TFrmReinpay::EdtFecFinaPrimaLExit},
        {EdtFecInicPrimaE, VnFecha4, &TFrmReinpay::VnFecha4Click, &TFrmReinpay::EdtFecInicPrimaEDblClick,
         &TFrmReinpay::EdtFecInicPrimaEExit},
        {EdtFecFinaPrimaE, VnFecha5, &TFrmReinpay::VnFecha5Click, &TFrmReinpay::EdtFecFinaPrimaEDblClick,
         &TFrmReinpay::EdtFecFinaPrimaEExit},
        {EdtFecPago, VnFecha6, &TFrmReinpay::VnFecha6Click, &TFrmReinpay::EdtFecPagoDblClick,
         &TFrmReinpay::EdtFecPagoExit},
    };
    for (const TFecha &f : fechas) {
        // The method pointer is copied into the lambda. Capturing the row by reference would leave
        // it dangling, since the table is local and the handlers run long after this method
        // returns.
        f.selector->SetOnClick([this, h = f.click](TComponent *sender) { (this->*h)(sender); });
        f.caja->SetOnDblClick([this, h = f.dobleClick](TComponent *sender) { (this->*h)(sender); });
        f.caja->SetOnExit([this, h = f.salida](TComponent *sender) { (this->*h)(sender); });
        // The chooser opens on the edit's date, as a double click opens it.
        AbrirConF2(f.caja, f.selector, [this, caja = f.caja, h = f.dobleClick] { (this->*h)(caja); });
    }
    // Of the dates wired in this method, the settlement date alone is also followed on every
    // change of its text, not just when the user leaves it.
    EdtFecProc->SetOnChange([this](TComponent *sender) { EdtFecProcChange(sender); });
}

// Tab goes from the company box through the process inputs to the buttons.
void TFrmReinpay::OrdenarTabulacion()
{
    PnlEncabezado->SetTabOrder(0);
    PnlProceso->SetTabOrder(1);
    PnlBotones->SetTabOrder(2);
    // The position counts within PnlBotones, so the error button comes first among the buttons of
    // that panel.
    BitBtnError->SetTabOrder(0);
}

// Returns the nine boxes in the order in which CrearLiquidacion creates them, so position 0 is
// Chkuno1 and position 8 is ChkNuev. An option added there must be added here at the same place.
// The pointers still belong to the form.
std::vector<TCheckBox *> TFrmReinpay::CasillasOpciones() const
{
    return {Chkuno1, Chkdos2, Chktres, Chkcuat, Chkcinc, Chkseis, Chksiet, Chkocho, ChkNuev};
}

// Passes the key on by reference, so a change made to it in ProcesarTecla reaches whoever raised
// the event.
void TFrmReinpay::FormKeyPress(TComponent *sender, QChar &key)
{
    ProcesarTecla(sender, key);
}

void TFrmReinpay::FormResize(TComponent *sender)
{
    // The base form goes first, so any layout work it does is finished before the page width is
    // read below.
    TFrmFormaProcesos::FormResize(sender);
    // Centres the button on the page: for a page 640 wide and the button's 92, the left edge is
    // 274.
    BitBtnActualizar->SetLeft((TbsGrdProgreso->Width() - BitBtnActualizar->Width()) / 2);
}

// Moves the prototype list to the code typed on the page that has just been opened. Pages other
// than the two tested here need nothing.
void TFrmReinpay::PageControl1Change(TComponent *)
{
    try {
        TTabSheet *activa = PageControl1->ActivePage();
        if (activa == TabSheet1) {
            // The list is opened on the first visit that finds it closed; later visits only move
            // within it. Opening comes before the text is converted, so an empty or non-numeric
            // code still leaves the list open.
            if (!DtmReinpay->QryNmPrototipo->Active()) {
                // The query is limited to one company, whose number the application carries in its
                // Tag. The parameter has to be set before Open, which runs the query with it.
                DtmReinpay->QryNmPrototipo->Params().ParamByName(QStringLiteral("CODEMPR")).SetAsInteger(
                    Application->Tag());
                DtmReinpay->QryNmPrototipo->Open();
            }
            // StrToInt throws on an empty or non-numeric code, and the handler below absorbs that.
            // The result of Locate is not checked, so a code missing from the list raises no
            // message.
            DtmReinpay->QryNmPrototipo->Locate(QStringLiteral("cod_prot"), Variant(StrToInt(EdtCodProt->Text())),
                                               0);
        } else if (activa == TabSheet3) {
            DtmReinpay->QryNmPrototipo->Locate(QStringLiteral("cod_prot"),
                                               Variant(StrToInt(EdtProtPrimaExtra->Text())), 0);
        }
    } catch (...) {
        // A code that is no number or a list that cannot open leaves the list as it was.
    }
}

void TFrmReinpay::ActiveBtnError(QChar pChIndicador)
{
    // The comparison is exact: only a capital 'A' enables the button, and any other character, a
    // small 'a' included, disables it.
    BitBtnError->SetEnabled(pChIndicador == QLatin1Char('A'));
}

// Reports the state of the box at the moment of the call; nothing is stored, so a caller that
// needs one fixed answer for a whole run must keep it.
bool TFrmReinpay::PermisoActualizar() const
{
    return ChckBoxActualizar->Checked();
}

// Switches the inputs off or on as a group. The page control itself is not in the list, so the
// user can still change tabs. The employee lookup is listed by itself because its panel stays
// enabled, and disabling it also stops F2 on the contract number and the identification. Passing
// true enables RdoGrpTip_Liq as well, but it stays invisible.
void TFrmReinpay::HabilitarOpciones(bool pBoHabilitar)
{
    for (TControl *control : std::initializer_list<TControl *>{TabSheet1, TabShtVaca, TabSheet2, TabSheet8, VPFCodEmpl,
                                                              PnlFecLiquida, RdoGrpTip_Liq})
        control->SetEnabled(pBoHabilitar);
}
