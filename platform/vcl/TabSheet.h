#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

class TPageControl;

// A page of a page control. Its tab can be hidden; disabling the page disables what
// lies on it while its tab stays usable. Only the active page shows.
class PLATFORM_API TTabSheet : public TWinControl
{
public:
    explicit TTabSheet(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    TPageControl *PageControl() const;
    void SetPageControl(TPageControl *pageControl);
    // The place among the page control's pages, hidden tabs included; -1 without one.
    int PageIndex() const;
    void SetPageIndex(int index);

    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool visible);

    bool Showing() const override;
    // The page control places its pages.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void CaptionChanged() override;
    // The page control shows and hides its pages.
    void ApplyVisible() override {}

private:
    bool FTabVisible = true;
};
