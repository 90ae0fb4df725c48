/*
 * Pairs entries and codes by index alone, so both lists are added to and cleared together.
 */
#include "platform/hostlib/VnCmbCodigo.h"

TVnCmbCodigo::TVnCmbCodigo(TComponent *owner)
    : TComboBox(owner)
{
    SetStyle(csDropDownList);
}

void TVnCmbCodigo::Agregar(const QString &entrada, const QString &codigo)
{
    AddItem(entrada);
    FCodigos.Add(codigo);
}

void TVnCmbCodigo::Limpiar()
{
    ClearItems();
    FCodigos.Clear();
}

QString TVnCmbCodigo::CodigoActual() const
{
    const int index = ItemIndex();
    // Codigos() lets callers change the list directly, so it may be shorter than the entries.
    if (index < 0 || index >= FCodigos.Count())
        return QString();
    return FCodigos[index];
}

void TVnCmbCodigo::SeleccionarCodigo(const QString &codigo)
{
    const int index = FCodigos.IndexOf(codigo);
    // An unknown code gives -1, which passes the test and clears the selection.
    SetItemIndex(index < Items().Count() ? index : -1);
}
