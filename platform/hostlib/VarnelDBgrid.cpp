/*
 * Keeps three colours in step with the Qt table view. The row colours are looked up cell by cell
 * through CellBackground, while the focus colour has to be pushed into the view's palette. Each
 * setter stores its value before calling ApplyColors, which reads the fields and schedules a
 * repaint.
 */
#include "platform/hostlib/VarnelDBgrid.h"

#include <QAbstractItemView>
#include <QPalette>
#include <QTableView>

TVarnelDBgrid::TVarnelDBgrid(TComponent *owner)
    : TDBGrid(owner)
{
    SetReadOnly(true);
    TableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableView()->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyColors();
}

void TVarnelDBgrid::SetColorFilaA(TColor color)
{
    FColorFilaA = color;
    ApplyColors();
}

void TVarnelDBgrid::SetColorFilaB(TColor color)
{
    FColorFilaB = color;
    ApplyColors();
}

void TVarnelDBgrid::SetColorFoco(TColor color)
{
    FColorFoco = color;
    ApplyColors();
}

QVariant TVarnelDBgrid::CellBackground(int row, int) const
{
    // Row 0 takes FColorFilaA, row 1 FColorFilaB, row 2 FColorFilaA again.
    return ColorToQColor(row % 2 == 0 ? FColorFilaA : FColorFilaB);
}

void TVarnelDBgrid::ApplyColors()
{
    QPalette palette = TableView()->palette();
    const QColor focus = ColorToQColor(FColorFoco);
    // Set for both groups, so the selected row keeps its colour when the window loses focus.
    palette.setColor(QPalette::Active, QPalette::Highlight, focus);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, focus);
    TableView()->setPalette(palette);
    TableView()->viewport()->update();
}
