#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/SpeedButton.h"

#include <QString>

class QDialog;

// The date picker of the host package: a small calendar button beside a date edit. It
// keeps the chosen date as text in the process-wide short date format, "Unknown" while
// no date has been chosen. A press opens the calendar chooser (a modal window through
// the application object's dialog service) on the date it holds, or on today when its
// text is no date; accepting keeps the chosen date, closing it any other way leaves
// "Unknown". The click handler runs once the chooser has closed.
class PLATFORM_API TVnFecha : public TSpeedButton
{
public:
    explicit TVnFecha(TComponent *owner);

    // The text of no date.
    static QString Desconocida();

    const QString &Fecha() const { return FFecha; }
    // Any text is kept as it comes; only the chooser reads it as a date.
    void SetFecha(const QString &fecha) { FFecha = fecha; }

    // Opens the chooser; true when a date was accepted.
    bool ElegirFecha();
    // The chooser, then the click handler.
    void Click() override;

    // Object names by which the chooser and its calendar are found (tests drive them).
    static QString NombreSelector();
    static QString NombreCalendario();

private:
    QString FFecha;
};
