/*
 * Paints the lookup button's magnifier in code and routes a press either to the click handler or,
 * without one, to the assign-SQL handler.
 */
#include "platform/hostlib/VPField.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A magnifier, the suite's sign of a lookup.
QPixmap LupaGlyph()
{
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    painter.drawLine(QPointF(9, 9), QPointF(14, 14));
    return glyph;
}

} // namespace

TVPField::TVPField(TComponent *owner)
    : TSpeedButton(owner)
{
    SetFlat(true);
    SetGlyph(LupaGlyph());
}

void TVPField::AssignSQL()
{
    if (FOnAssignSQL)
        FOnAssignSQL(this);
}

void TVPField::Click()
{
    // AssignSQL is not called on this path; a click handler that needs fresh SQL lines calls it
    // itself.
    if (OnClick()) {
        TSpeedButton::Click();
        return;
    }
    AssignSQL();
}
