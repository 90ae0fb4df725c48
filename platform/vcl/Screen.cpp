/*
 * Keeps the application's cursor number and shows it through Qt's override cursor. From crDefault,
 * crHourGlass sets an override, a following crSQLWait changes it in place, and crDefault then
 * restores once.
 */
#include "platform/vcl/Screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

TScreen TheScreen;

// Both waiting cursors share one shape, and a number without a case, crArrow among them, shows the
// arrow.
Qt::CursorShape Shape(TCursor cursor)
{
    switch (cursor) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crNo:
        return Qt::ForbiddenCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

TScreen *Screen = &TheScreen;

// One override cursor at most is ours on Qt's stack, so crDefault always restores what
// was there before.
void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    // Must be read before FCursor is overwritten, as it tells whether an override has to be
    // changed or a new one set.
    const bool overriding = FCursor != crDefault;
    FCursor = cursor;
    // Override cursors need a GUI application; without one only the number is kept.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (cursor == crDefault) {
        if (overriding)
            QGuiApplication::restoreOverrideCursor();
    } else if (overriding) {
        QGuiApplication::changeOverrideCursor(QCursor(Shape(cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(Shape(cursor)));
    }
}
