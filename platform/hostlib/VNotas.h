#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Label.h"

#include <QString>

// The notes of a process window: the title the window carries in the frame of the
// host and the name of the form it belongs to in the suite (shown as the hint).
class PLATFORM_API TVNotas : public TLabel
{
public:
    explicit TVNotas(TComponent *owner);

    const QString &TituloForma() const { return FTituloForma; }
    void SetTituloForma(const QString &titulo);
    const QString &Forma() const { return FForma; }
    void SetForma(const QString &forma);

private:
    QString FTituloForma;
    QString FForma;
};
