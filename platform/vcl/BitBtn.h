#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Button.h"

#include <QPixmap>

// A push button with a glyph beside its caption.
class PLATFORM_API TBitBtn : public TButton
{
public:
    explicit TBitBtn(TComponent *owner);

    void SetGlyph(const QPixmap &glyph);
};
