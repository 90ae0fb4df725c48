#include "settlement/PasoColor.h"

#include "platform/hostlib/Gauge.h"
#include "platform/vcl/Windows.h"

#include <algorithm>
#include <cmath>

namespace {

// A colour part of the gauge, truncated to a whole value. The parts stay within 0 to
// 255 on every path the display takes; a count that is no real run (below 1) may
// still push them out, and the gauge then shows the nearest end, never garbage.
int Parte(double valor)
{
    if (std::isnan(valor))
        return 0;
    return int(std::trunc(std::clamp(valor, 0.0, 255.0)));
}

} // namespace

void TPasoColor::Iniciar(TGauge &gauge, int count)
{
    FColorRojo = 0;
    FColorVerde = 255;
    gauge.SetForeColor(TColor(RGB(0, 255, 0)));
    FPasosDeColor = 255.0 / (double(count) / 2.0);
}

void TPasoColor::Aplicar(TGauge &gauge)
{
    const double avance = double(gauge.Progress()) / double(gauge.MaxValue());
    if (avance > 0.5)
        FColorVerde = std::max(FColorVerde - FPasosDeColor, 0.0);
    else
        FColorRojo = std::min(FColorRojo + FPasosDeColor, 255.0);
    gauge.SetForeColor(TColor(RGB(Parte(FColorRojo), Parte(FColorVerde), 0)));
}
