#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Control.h"

class QLabel;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A text on the form; it takes no focus. With AutoSize (the default) it takes the size
// of its caption.
class PLATFORM_API TLabel : public TControl
{
public:
    explicit TLabel(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const;
    void SetWordWrap(bool wordWrap);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);

protected:
    QLabel *Label() const;
    void CaptionChanged() override;
    void FontChanged() override { FitCaption(); }

private:
    void FitCaption();

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FTransparent = true;
};
