/*
 * Implements a page that stores just its tab-visible flag and leaves order, tab and caption to its
 * parent page control, which it looks up anew on each call.
 */
#include "platform/vcl/TabSheet.h"

#include "platform/vcl/PageControl.h"

#include <QWidget>

TTabSheet::TTabSheet(TComponent *owner)
    : TWinControl(owner, new QWidget)
{
}

TPageControl *TTabSheet::PageControl() const
{
    // Null without a parent and also when the parent is some other kind of control, so callers
    // test the result.
    return dynamic_cast<TPageControl *>(Parent());
}

void TTabSheet::SetPageControl(TPageControl *pageControl)
{
    SetParent(pageControl);
}

int TTabSheet::PageIndex() const
{
    const TPageControl *pageControl = PageControl();
    return pageControl ? pageControl->IndexOfPage(this) : -1;
}

void TTabSheet::SetPageIndex(int index)
{
    if (TPageControl *pageControl = PageControl())
        pageControl->MovePage(this, index);
}

void TTabSheet::SetTabVisible(bool visible)
{
    if (visible == FTabVisible)
        return;
    // Stored before the page control is told, so that it finds the new value if it asks
    // TabVisible().
    FTabVisible = visible;
    if (TPageControl *pageControl = PageControl())
        pageControl->PageTabVisibleChanged(this);
}

bool TTabSheet::Showing() const
{
    const TPageControl *pageControl = PageControl();
    return Visible() && FTabVisible && pageControl && pageControl->ActivePage() == this;
}

void TTabSheet::SetBounds(int, int, int, int)
{
}

void TTabSheet::CaptionChanged()
{
    if (TPageControl *pageControl = PageControl())
        pageControl->PageCaptionChanged(this);
}
