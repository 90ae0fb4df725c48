/*
 * Puts a glyph on the inherited Qt button at its own size.
 */
#include "platform/vcl/BitBtn.h"

#include <QPushButton>

TBitBtn::TBitBtn(TComponent *owner)
    : TButton(owner)
{
}

void TBitBtn::SetGlyph(const QPixmap &glyph)
{
    Button()->setIcon(QIcon(glyph));
    Button()->setIconSize(glyph.size());
}
