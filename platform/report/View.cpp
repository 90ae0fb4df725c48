/*
 * Stores an object's kind, name and place; negative widths and heights become zero.
 */
#include "platform/report/View.h"

TfrxView::TfrxView(TKind kind, const QString &name)
    : FKind(kind)
    , FName(name)
{
}

TfrxView::~TfrxView() = default;

void TfrxView::SetBounds(double left, double top, double width, double height)
{
    FBounds = QRectF(left, top, qMax(0.0, width), qMax(0.0, height));
}
