/*
 * Builds the progress dialog in code and keeps it current while a process works through its items.
 * A run goes through Inicializar, then a naming call and an ending call for an item, then
 * Finalizar; naming starts the item's clock, and ending shows the times and moves the gauge. The
 * process does its work between these calls, so changing texts are repainted at once, and button
 * presses are served when messages are pumped during preparation and naming. The stop button only
 * lowers a flag, which also blocks later messages; the process has to read that flag itself.
 */
#include "settlement/UINFOP50.h"

#include "platform/hostlib/Gauge.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/SpeedButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The owner governs the component's lifetime, while the parent decides where it is drawn; for
// controls inside a panel the two differ. The name is set here because Etiqueta reads it back as a
// default caption.
template <class T>
T *Crear(TComponent *owner, TWinControl *parent, const char *name)
{
    auto *component = new T(owner);
    component->SetName(QString::fromLatin1(name));
    component->SetParent(parent);
    return component;
}

// A label at its place; one that carries a value shows its own name until written.
TLabel *Etiqueta(TComponent *owner, TWinControl *parent, const char *name, int left, int top, int width = 0,
                 const char *caption = nullptr)
{
    auto *label = Crear<TLabel>(owner, parent, name);
    label->SetCaption(caption ? QString::fromUtf8(caption) : label->Name());
    label->SetLeft(left);
    label->SetTop(top);
    // Width 0 leaves the label sizing itself to its text. A positive width turns that off first,
    // so that a long value cannot widen the label over its neighbour.
    if (width > 0) {
        label->SetAutoSize(false);
        label->SetWidth(width);
    }
    return label;
}

// Panels are docked to the top of their parent, so they need only a height and stack one under
// another. The caption is emptied so that no text shows behind the labels.
TPanel *Panel(TComponent *owner, TWinControl *parent, const char *name, int height)
{
    auto *panel = Crear<TPanel>(owner, parent, name);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption(QString());
    panel->SetHeight(height);
    panel->SetAlign(alTop);
    return panel;
}

TSpeedButton *Boton(TComponent *owner, TWinControl *parent, const char *name, const char *caption, int left,
                    int width)
{
    auto *button = Crear<TSpeedButton>(owner, parent, name);
    button->SetCaption(QString::fromUtf8(caption));
    button->SetBounds(left, 5, width, 25);
    button->SetFlat(true);
    return button;
}

// The buttons' glyphs, drawn here; the disabled state is the greyed form of each.
enum class TGlifo { Detalles, Detener, Salir };

// Draws on a transparent 10 by 10 pixmap, so the button's own background shows around the shape.
QPixmap Glifo(TGlifo pGlifo)
{
    QPixmap glifo(10, 10);
    glifo.fill(Qt::transparent);
    QPainter pintor(&glifo);
    pintor.setRenderHint(QPainter::Antialiasing);
    switch (pGlifo) {
    case TGlifo::Detalles:
        pintor.setPen(QPen(QColor(0, 0, 128), 2));
        for (int y : {2, 5, 8})
            pintor.drawLine(1, y, 9, y);
        break;
    case TGlifo::Detener:
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(200, 0, 0));
        pintor.drawRoundedRect(QRectF(1, 1, 8, 8), 2, 2);
        break;
    case TGlifo::Salir: {
        pintor.setPen(QPen(QColor(0, 128, 0), 2));
        pintor.drawLine(1, 5, 8, 5);
        QPainterPath punta;
        punta.moveTo(6, 2);
        punta.lineTo(9, 5);
        punta.lineTo(6, 8);
        pintor.drawPath(punta);
        break;
    }
    }
    return glifo;
}

// Repaints at once instead of waiting for the message loop, which does not run while the process
// is busy between two calls.
void Escribir(TLabel *pLabel, const QString &pStTexto)
{
    pLabel->SetCaption(pStTexto);
    pLabel->Repaint();
}

} // namespace

// The hours are decoded but left out, and the numbers are not padded: a span of 1 hour, 2 minutes,
// 5 seconds and 30 milliseconds gives "2m:5s:30ms".
QString TextoUltimoTiempo(TDateTime pDtLapso)
{
    int horas = 0, minutos = 0, segundos = 0, milisegundos = 0;
    DecodeTime(pDtLapso, horas, minutos, segundos, milisegundos);
    return QStringLiteral("%1m:%2s:%3ms").arg(minutos).arg(segundos).arg(milisegundos);
}

QString TextoTiempoTranscurrido(TDateTime pDtLapso)
{
    // In this format nn stands for minutes, since mm would mean the month, and the quoted letters
    // are literal text. A span of 25 hours, 5 minutes and 3 seconds gives "1h:05m:03s", because
    // only the time of day is formatted.
    return FormatDateTime(QStringLiteral("h\"h\":nn\"m\":ss\"s\""), pDtLapso);
}

TFrmInfoP50::TFrmInfoP50(TComponent *owner)
    : TForm(owner)
{
    SetName(QStringLiteral("FrmInfoP50"));
    CrearComponentes();
    SetOnCreate([this](TComponent *sender) { FormCreate(sender); });
}

void TFrmInfoP50::CrearComponentes()
{
    SetCaption(QStringLiteral("Información del Proceso"));
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    Font().SetName(QStringLiteral("MS Sans Serif"));
    Font().SetHeight(-11);
    SetClientWidth(507);
    SetClientHeight(181);

    // The three blocks docked to the top take 89, 60 and 31 of the 181 client height. A change to
    // one of them needs the client height adjusted too.
    PSuperior = Panel(this, this, "PSuperior", 89);
    LNombreItemActual = Etiqueta(this, PSuperior, "LNombreItemActual", 8, 8, 331);
    LItemActual = Etiqueta(this, PSuperior, "LItemActual", 352, 8, 137);
    LItemActual->SetAlignment(taRightJustify);
    LItemActual->Font().SetStyle(fsBold);
    LItemActual->Font().SetColor(clNavy);
    LMensaje = Etiqueta(this, PSuperior, "LMensaje", 8, 24, 0, "Mensaje del Proceso:");
    LMensajeDelProceso = Etiqueta(this, PSuperior, "LMensajeDelProceso", 120, 24, 377);
    LUltimo = Etiqueta(this, PSuperior, "LUltimo", 8, 40, 0, "Ultimo Error:");
    LUltimoError = Etiqueta(this, PSuperior, "LUltimoError", 72, 40, 417);
    LUltimoError->SetHeight(25);
    LUltimoError->SetWordWrap(true);
    LErrores = Etiqueta(this, PSuperior, "LErrores", 8, 72, 0, "Número de errores producidos:");
    LNumeroDeErroresProducidos = Etiqueta(this, PSuperior, "LNumeroDeErroresProducidos", 160, 72);

    GBTiempos = Crear<TGroupBox>(this, this, "GBTiempos");
    GBTiempos->SetCaption(QStringLiteral(" Estadísticas "));
    GBTiempos->SetHeight(60);
    GBTiempos->SetAlign(alTop);
    // The time labels have a panel apart from the gauge's, so that hiding the details leaves the
    // gauge in view.
    PSuperior1 = Panel(this, GBTiempos, "PSuperior1", 26);
    LUltimoT = Etiqueta(this, PSuperior1, "LUltimoT", 5, -1, 0, "Ultimo tiempo Registrado:");
    LTmpTrn = Etiqueta(this, PSuperior1, "LTmpTrn", 7, 12, 0, "Tiempo Transcurrido:");
    LUltimoTiempo = Etiqueta(this, PSuperior1, "LUltimoTiempo", 144, 0, 129);
    LTiempoTranscurrido = Etiqueta(this, PSuperior1, "LTiempoTranscurrido", 144, 12, 137);
    PInferior1 = Panel(this, GBTiempos, "PInferior1", 17);
    GBarraDeAvance = Crear<TGauge>(this, PInferior1, "GBarraDeAvance");
    GBarraDeAvance->SetBounds(4, 2, 493, 11);
    GBarraDeAvance->SetBordered(false);
    GBarraDeAvance->SetForeColor(clLime);
    GBarraDeAvance->Font().SetName(QStringLiteral("MS Serif"));
    GBarraDeAvance->Font().SetHeight(-8);
    GBarraDeAvance->SetMaxValue(0);
    GBarraDeAvance->SetProgress(0);

    PInferior = Panel(this, this, "PInferior", 31);
    SBVerDetalles = Boton(this, PInferior, "SBVerDetalles", "&Ver Detalles", 194, 95);
    BDetenerProceso = Boton(this, PInferior, "BDetenerProceso", "Detener Proceso", 294, 131);
    BSalir = Boton(this, PInferior, "BSalir", "&Salir", 430, 75);
    SBVerDetalles->SetGlyph(Glifo(TGlifo::Detalles));
    BDetenerProceso->SetGlyph(Glifo(TGlifo::Detener));
    BSalir->SetGlyph(Glifo(TGlifo::Salir));
    SBVerDetalles->SetOnClick([this](TComponent *sender) { SBVerDetallesClick(sender); });
    BDetenerProceso->SetOnClick([this](TComponent *sender) { BDetenerProcesoClick(sender); });
    BSalir->SetOnClick([this](TComponent *sender) { BSalirClick(sender); });
}

void TFrmInfoP50::FormCreate(TComponent *)
{
    // Both detail panels show in the stored layout.
    FVerDetalles = true;
}

// The text takes its total from FItemsAProcesar, so that must be set beforehand: item 3 of 10
// reads "3 de 10".
void TFrmInfoP50::SetItemActual(int n)
{
    FItemActual = n;
    Escribir(LItemActual, QString::number(n) + QStringLiteral(" de ") + QString::number(FItemsAProcesar));
}

void TFrmInfoP50::SetNumeroDeErrores(int n)
{
    FNumeroDeErroresProducidos = n;
    Escribir(LNumeroDeErroresProducidos, QString::number(n));
}

void TFrmInfoP50::NombreItemActual(const QString &Value)
{
    NombreItemActual(Value, FItemActual + 1);
}

void TFrmInfoP50::NombreItemActual(const QString &Value, int pInRegActu)
{
    Escribir(LNombreItemActual, Value);
    SetItemActual(pInRegActu);
    // The total time runs from the first item named after a full reset; later items leave that
    // start alone and renew only their own.
    if (!FHoraDeInicioTransAsignada) {
        FHoraDeInicioTrans = Now();
        FHoraDeInicioTransAsignada = true;
    }
    FHoraDeInicioItem = Now();
    // A press of the stop button can be served inside this call, so ContinuarProceso may have
    // changed by the time it returns.
    Application->ProcessMessages();
}

void TFrmInfoP50::EmpleadoActual(Extended pIdentificacion, const QString &pNombre)
{
    NombreItemActual(FormatFloatExt(QStringLiteral("0"), pIdentificacion) + QStringLiteral("   ") + pNombre);
}

void TFrmInfoP50::EmpleadoActual(Extended pIdentificacion, const QString &pNombre, int pInRegActu)
{
    NombreItemActual(FormatFloatExt(QStringLiteral("0"), pIdentificacion) + QStringLiteral("   ") + pNombre,
                     pInRegActu);
}

void TFrmInfoP50::MostrarUltimoTiempo()
{
    Escribir(LUltimoTiempo, TextoUltimoTiempo(Now() - FHoraDeInicioItem));
}

void TFrmInfoP50::MostrarTiempoTranscurrido()
{
    Escribir(LTiempoTranscurrido, TextoTiempoTranscurrido(Now() - FHoraDeInicioTrans));
}

void TFrmInfoP50::AvanzarBarra(int pInProgreso)
{
    MostrarUltimoTiempo();
    MostrarTiempoTranscurrido();
    GBarraDeAvance->SetProgress(pInProgreso);
    // Without items there is no way to go: the gauge stays green.
    if (FItemsAProcesar >= 1)
        FPasoColor.Aplicar(*GBarraDeAvance);
}

// Counts on from the gauge's own position, not from the item number. During item 3 of 10 the label
// already says 3 while the gauge stands at 2; ending the item brings it to 3.
void TFrmInfoP50::ItemActualTerminado()
{
    AvanzarBarra(GBarraDeAvance->Progress() + 1);
}

void TFrmInfoP50::EmpleadoActualTerminado()
{
    ItemActualTerminado();
}

void TFrmInfoP50::EmpleadoActualTerminado(int pInRegActu)
{
    AvanzarBarra(pInRegActu);
}

// Once a stop is requested, the stopping notice stays, and even the closing text of Finalizar is
// dropped.
void TFrmInfoP50::MensajeDelProceso(const QString &Value)
{
    if (FContinuarProceso)
        Escribir(LMensajeDelProceso, Value);
}

void TFrmInfoP50::UltimoError(const QString &Value)
{
    if (Value.isEmpty()) {
        Escribir(LUltimoError, QString());
        return;
    }
    // The prefix is whatever name the dialog shows now, so an error must be reported before the
    // next item is named.
    Escribir(LUltimoError, LNombreItemActual->Caption() + QStringLiteral(": ") + Value);
    SetNumeroDeErrores(FNumeroDeErroresProducidos + 1);
}

void TFrmInfoP50::Inicializar(int pCantidadDeRegistros, bool pResetAll)
{
    // 1.-2. No item yet, and the count of items to process.
    NombreItemActual(QString());
    // Set before the item number is written, so that the label reads "0 de 10" for ten items and
    // not the count of the previous run.
    FItemsAProcesar = pCantidadDeRegistros;
    SetItemActual(0);

    // 3. A full reset clears errors and times and lets the run be stopped.
    if (pResetAll) {
        SetNumeroDeErrores(0);
        UltimoError(QString());
        LUltimoTiempo->SetCaption(QStringLiteral("00m:00s:00ms"));
        LTiempoTranscurrido->SetCaption(QStringLiteral("0h:00m:00s"));
        BSalir->SetEnabled(false);
        BDetenerProceso->SetEnabled(true);
        // Has to follow the NombreItemActual call above, which marks the start time as taken.
        // Cleared here, the mark lets the first real item start the total time.
        FHoraDeInicioTransAsignada = false;
        // Must be raised before the message is cleared below, or the guard in MensajeDelProceso
        // would leave the old text standing.
        FContinuarProceso = true;
    }

    // 4.-5. No message; the bar empty and green.
    MensajeDelProceso(QString());
    GBarraDeAvance->SetMaxValue(pCantidadDeRegistros);
    GBarraDeAvance->SetProgress(0);
    FPasoColor.Iniciar(*GBarraDeAvance, pCantidadDeRegistros);

    // 6. The dialog shows at once.
    SetVisible(true);
    Application->ProcessMessages();
}

// Leaves the gauge's progress where it is, so a run that stopped early keeps a partly filled bar.
void TFrmInfoP50::Finalizar()
{
    MostrarTiempoTranscurrido();
    MensajeDelProceso(QStringLiteral("PROCESO TERMINADO"));
    BSalir->SetEnabled(true);
    BDetenerProceso->SetEnabled(false);
    // TColor holds blue in its high byte, so 0xFF0000 is pure blue, not red.
    GBarraDeAvance->SetForeColor(TColor(0xFF0000));
}

void TFrmInfoP50::BDetenerProcesoClick(TComponent *)
{
    // Written before the flag falls, since afterwards MensajeDelProceso ignores it. A second press
    // therefore changes nothing.
    MensajeDelProceso(QStringLiteral("DETENIENDO EL PROCESO..."));
    FContinuarProceso = false;
}

void TFrmInfoP50::BSalirClick(TComponent *)
{
    Close();
}

// Hides or shows both detail panels and resizes the window and the group box to match. With the
// laid-out heights the window changes by 89 + 26 = 115, and the group box goes between 60 and 34.
void TFrmInfoP50::SBVerDetallesClick(TComponent *)
{
    FVerDetalles = !FVerDetalles;
    PSuperior->SetVisible(FVerDetalles);
    PSuperior1->SetVisible(FVerDetalles);
    // Read after the visibility changes, so this relies on a hidden panel keeping its height;
    // otherwise hiding and showing would not cancel out.
    const int detalles = PSuperior->Height() + PSuperior1->Height();
    if (FVerDetalles) {
        SetHeight(Height() + detalles);
        GBTiempos->SetHeight(GBTiempos->Height() + PSuperior1->Height());
    } else {
        SetHeight(Height() - detalles);
        GBTiempos->SetHeight(GBTiempos->Height() - PSuperior1->Height());
    }
}
