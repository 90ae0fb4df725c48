/*
 * Passes its name to the base view and marks it as a line.
 */
#include "platform/report/LineView.h"

TfrxLineView::TfrxLineView(const QString &name)
    : TfrxView(TKind::Line, name)
{
}
