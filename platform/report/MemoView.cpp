#include "platform/report/MemoView.h"

namespace {

// The engine's default font: what a box prints in unless its design says otherwise.
QFont DefaultFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    return font;
}

} // namespace

TfrxMemoView::TfrxMemoView(const QString &name)
    : TfrxView(TKind::Memo, name)
    , FFont(DefaultFont())
{
}

void TfrxMemoView::SetFont(const QString &family, double pointSize, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    FFont = font;
}
