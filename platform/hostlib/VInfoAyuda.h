#pragma once

#include "platform/oleauto/Variant.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"

#include <map>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TControl;

// Pop-up help of the host package on the labels of a form. The form hands over the
// help paths that the module server gives for its labels and the keys (table field
// and column) each label stands for; a press on such a label shows what it is and
// where its help lies, in a box through the application object's dialog service.
class PLATFORM_API TVInfoAyuda : public TComponent
{
public:
    explicit TVInfoAyuda(TComponent *owner);
    ~TVInfoAyuda() override;

    // The labels get the pop-up on a mouse press; rutas is a variant array of texts
    // (an empty array, or any other value, gives no paths). A label handed over again
    // takes the new paths.
    void AsignarEventosMouseDown(const std::vector<TControl *> &etiquetas, const Variant &rutas);
    // The key the label stands for: a field of the suite's tables and its column.
    void CrearLlavesInformacion(const QString &campo, const QString &columna, TControl *etiqueta);

    QStringList Rutas(const TControl *etiqueta) const;
    // The text of the pop-up of the label; empty for a label without help.
    QString TextoAyuda(const TControl *etiqueta) const;
    // Shows the pop-up of the label (nothing for a label without help).
    void MostrarAyuda(const TControl *etiqueta) const;

private:
    struct TAyuda
    {
        QStringList Rutas;
        QString Campo;
        QString Columna;
    };

    std::map<const TControl *, TAyuda> FAyudas;
    // The labels' handlers hold a weak copy, so that a label outliving this component
    // shows nothing instead of reaching a freed one.
    std::shared_ptr<TVInfoAyuda *> FVivo;
};
