#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/ComboBox.h"

#include <QString>

// A pick-only combo box of the host package whose entries show names and whose
// parallel code list holds the codes: entry i and code i belong together. No entry is
// selected (ItemIndex -1) until the user or the code picks one.
class PLATFORM_API TVnCmbCodigo : public TComboBox
{
public:
    explicit TVnCmbCodigo(TComponent *owner);

    TStringList &Codigos() { return FCodigos; }
    const TStringList &Codigos() const { return FCodigos; }

    // Adds an entry with its code.
    void Agregar(const QString &entrada, const QString &codigo);
    // Empties the entries and the codes; no entry is selected afterwards.
    void Limpiar();

    // The code of the selected entry; empty when none is selected or the entry has no
    // code.
    QString CodigoActual() const;
    // Selects the entry of the code (letter case ignored); a code not in the list
    // leaves no entry selected. Runs no handler, as setting ItemIndex does not.
    void SeleccionarCodigo(const QString &codigo);

private:
    TStringList FCodigos;
};
