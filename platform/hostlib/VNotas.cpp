/*
 * A bold navy label whose setters mirror the title into the caption and the form name into the
 * hint.
 */
#include "platform/hostlib/VNotas.h"

TVNotas::TVNotas(TComponent *owner)
    : TLabel(owner)
{
    Font().SetStyle(fsBold);
    Font().SetColor(clNavy);
}

void TVNotas::SetTituloForma(const QString &titulo)
{
    FTituloForma = titulo;
    SetCaption(titulo);
}

void TVNotas::SetForma(const QString &forma)
{
    FForma = forma;
    SetHint(forma);
}
