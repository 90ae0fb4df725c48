#pragma once

class TGauge;

// Colour of a progress gauge that moves from green through yellow to red over the items.
struct TPasoColor {
    double FColorRojo = 0;
    double FColorVerde = 255;
    double FPasosDeColor = 0;
    void Iniciar(TGauge &gauge, int count);  // red 0, green 255, fore colour RGB(0,255,0), step 255/(count/2)
    void Aplicar(TGauge &gauge);             // the step, after the gauge's Progress was set
};
