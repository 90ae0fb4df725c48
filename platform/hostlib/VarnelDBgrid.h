#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/DBGrid.h"

// The data grid of the host package: read-only, its rows painted in two alternating
// colours (first row ColorFilaA, second ColorFilaB, ...) and the current row in
// ColorFoco.
class PLATFORM_API TVarnelDBgrid : public TDBGrid
{
public:
    explicit TVarnelDBgrid(TComponent *owner);

    TColor ColorFilaA() const { return FColorFilaA; }
    void SetColorFilaA(TColor color);
    TColor ColorFilaB() const { return FColorFilaB; }
    void SetColorFilaB(TColor color);
    TColor ColorFoco() const { return FColorFoco; }
    void SetColorFoco(TColor color);

protected:
    QVariant CellBackground(int row, int column) const override;

private:
    void ApplyColors();

    TColor FColorFilaA = clWhite;
    TColor FColorFilaB = clInfoBk;
    TColor FColorFoco = clHighlight;
};
