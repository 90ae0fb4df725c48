#include "settlement/UReinpay.h"

#include "platform/rtl/SysUtils.h"

namespace {

[[noreturn]] void NoDisponible()
{
    throw Exception(QStringLiteral("Operación no disponible."));
}

} // namespace

void TFrmReinpay::VPFCodEmplClick(TComponent *) { NoDisponible(); }
void TFrmReinpay::AbrirQryEmpleado() { NoDisponible(); }
void TFrmReinpay::ValidarDatos() { NoDisponible(); }
TDateTime TFrmReinpay::FechaIniciReincorporacion(const QString &, double) { NoDisponible(); }
void TFrmReinpay::BitBtnAceptaClick(TComponent *) { NoDisponible(); }
void TFrmReinpay::BitBtnActualizarClick(TComponent *) { NoDisponible(); }
void TFrmReinpay::BitBtnErrorClick(TComponent *) { NoDisponible(); }
Variant TFrmReinpay::ArmarDataIn() { NoDisponible(); }
