/*
 * Keeps a map from label to help paths and key texts, and builds the pop-up from it when a label
 * is pressed. The two registering methods may run in either order, since each fills its own part
 * of the label's entry. The mouse handler looks the entry up at press time, so paths or keys set
 * later show without hooking the label again.
 */
#include "platform/hostlib/VInfoAyuda.h"

#include "platform/vcl/Control.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Windows.h"

#include <QCursor>
#include <QWidget>

namespace {

// Takes a one-dimensional array with whatever lower bound it has. Texts are trimmed and blank ones
// dropped, so an array of " a " and "" gives just "a".
QStringList TextosDeArreglo(const Variant &rutas)
{
    QStringList textos;
    if (!rutas.IsArray() || rutas.VarArrayDimCount() != 1)
        return textos;
    for (int i = rutas.VarArrayLowBound(); i <= rutas.VarArrayHighBound(); ++i) {
        const QString texto = VarToStr(rutas.GetElement(i)).trimmed();
        if (!texto.isEmpty())
            textos << texto;
    }
    return textos;
}

} // namespace

TVInfoAyuda::TVInfoAyuda(TComponent *owner)
    : TComponent(owner)
    , FVivo(std::make_shared<TVInfoAyuda *>(this))
{
}

TVInfoAyuda::~TVInfoAyuda() = default;

void TVInfoAyuda::AsignarEventosMouseDown(const std::vector<TControl *> &etiquetas, const Variant &rutas)
{
    const QStringList textos = TextosDeArreglo(rutas);
    const std::weak_ptr<TVInfoAyuda *> vivo = FVivo;
    for (TControl *etiqueta : etiquetas) {
        if (!etiqueta)
            continue;
        FAyudas[etiqueta].Rutas = textos;
        etiqueta->Widget()->setCursor(Qt::WhatsThisCursor);
        etiqueta->SetOnMouseDown([vivo](TComponent *sender, TMouseButton, TShiftState, int, int) {
            if (const auto ayuda = vivo.lock())
                (*ayuda)->MostrarAyuda(static_cast<TControl *>(sender));
        });
    }
}

void TVInfoAyuda::CrearLlavesInformacion(const QString &campo, const QString &columna, TControl *etiqueta)
{
    if (!etiqueta)
        return;
    TAyuda &ayuda = FAyudas[etiqueta];
    ayuda.Campo = campo;
    ayuda.Columna = columna;
    etiqueta->SetHint(columna);
}

QStringList TVInfoAyuda::Rutas(const TControl *etiqueta) const
{
    const auto found = FAyudas.find(etiqueta);
    return found == FAyudas.end() ? QStringList() : found->second.Rutas;
}

QString TVInfoAyuda::TextoAyuda(const TControl *etiqueta) const
{
    const auto found = FAyudas.find(etiqueta);
    // A label that was never registered gives an empty text, which MostrarAyuda takes as nothing
    // to show; one registered without paths still gets the line saying so.
    if (found == FAyudas.end())
        return QString();
    const TAyuda &ayuda = found->second;
    QStringList lineas;
    if (!ayuda.Campo.isEmpty())
        lineas << QStringLiteral("Campo: %1 (%2)").arg(ayuda.Campo, ayuda.Columna);
    if (ayuda.Rutas.isEmpty()) {
        lineas << QStringLiteral("Sin ayuda registrada.");
    } else {
        lineas << QStringLiteral("Ayuda:");
        lineas << ayuda.Rutas;
    }
    // The separator is a lone carriage return: a label with a key and one path gives three lines,
    // the key, the heading and the path.
    return lineas.join(QLatin1Char('\r'));
}

void TVInfoAyuda::MostrarAyuda(const TControl *etiqueta) const
{
    const QString texto = TextoAyuda(etiqueta);
    if (texto.isEmpty() || !Application)
        return;
    Application->MessageBox(texto, QStringLiteral("Información"), MB_OK | MB_ICONINFORMATION);
}
