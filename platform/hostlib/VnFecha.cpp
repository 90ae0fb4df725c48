/*
 * Lets the user pick a date in a modal calendar and stores the outcome as text. Click runs
 * ElegirFecha first, which seeds the calendar from FFecha, waits for the dialog and rewrites
 * FFecha, so the base class's click handling already finds the new value. StrToDate and DateToStr
 * sit at the two ends, so a stored date can be read back on the next press.
 */
#include "platform/hostlib/VnFecha.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// A calendar leaf: a page with its red top strip.
QPixmap CalendarioGlyph()
{
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, 13, 12);
    painter.fillRect(2, 3, 12, 3, QColor(192, 0, 0));
    // Three rows of four dots, at y 8, 10, 12 and x 3, 6, 9, 12, all inside the page outline.
    for (int y = 8; y <= 12; y += 2) {
        for (int x = 3; x <= 12; x += 3)
            painter.drawPoint(x, y);
    }
    return glyph;
}

// The date the chooser opens on: the picker's own when its text is a date.
QDate FechaInicial(const QString &texto)
{
    // Text such as "Unknown" makes StrToDate raise EConvertError, and the handler turns that into
    // today.
    try {
        return QDateFromDateTime(StrToDate(texto));
    } catch (const EConvertError &) {
        return QDateFromDateTime(Date());
    }
}

} // namespace

TVnFecha::TVnFecha(TComponent *owner)
    : TSpeedButton(owner)
    , FFecha(Desconocida())
{
    SetFlat(true);
    SetGlyph(CalendarioGlyph());
}

QString TVnFecha::Desconocida()
{
    return QStringLiteral("Unknown");
}

QString TVnFecha::NombreSelector()
{
    return QStringLiteral("VnFechaSelector");
}

QString TVnFecha::NombreCalendario()
{
    return QStringLiteral("VnFechaCalendario");
}

bool TVnFecha::ElegirFecha()
{
    // Lives on the stack and is the parent of the widgets created below, so they are destroyed
    // with it on return.
    QDialog selector(Widget()->window());
    selector.setObjectName(NombreSelector());
    selector.setWindowTitle(Hint().isEmpty() ? QStringLiteral("Fecha") : Hint());
    auto *calendario = new QCalendarWidget(&selector);
    calendario->setObjectName(NombreCalendario());
    calendario->setGridVisible(true);
    calendario->setSelectedDate(FechaInicial(FFecha));
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &selector);
    QObject::connect(botones, &QDialogButtonBox::accepted, &selector, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &selector, &QDialog::reject);
    // Activating a day in the calendar, as by a double click, accepts it without the OK button.
    QObject::connect(calendario, &QCalendarWidget::activated, &selector, &QDialog::accept);
    auto *layout = new QVBoxLayout(&selector);
    layout->addWidget(calendario);
    layout->addWidget(botones);

    const bool aceptada = Application->DialogService().ExecModal(selector) == mrOk
                          && calendario->selectedDate().isValid();
    // The calendar is read here while the dialog still exists; closing the dialog does not destroy
    // it.
    FFecha = aceptada ? DateToStr(DateTimeFromQDate(calendario->selectedDate())) : Desconocida();
    return aceptada;
}

void TVnFecha::Click()
{
    ElegirFecha();
    TSpeedButton::Click();
}
