/*
 * Shows tab sheets as the pages of a QTabWidget, whose tab order is the only record of the pages:
 * counts, lookups and indexes are read from it. Sheets get their tabs in InsertControl and lose
 * them in RemoveControl. Qt signals a new current tab alike for the user and for code, so the
 * methods here that can cause one hold a TByCode meanwhile, and CurrentChanged runs the handler
 * only when none is alive.
 */
#include "platform/vcl/PageControl.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabSheet.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

// Changes made by code must not look like the user's choice of a tab.
class TByCode
{
public:
    explicit TByCode(int &depth)
        : FDepth(depth)
    {
        // A depth rather than a flag, so that nested scopes keep the handler silent until the
        // outermost one ends.
        ++FDepth;
    }
    ~TByCode() { --FDepth; }

private:
    int &FDepth;
};

} // namespace

TPageControl::TPageControl(TComponent *owner)
    : TWinControl(owner, new QTabWidget)
{
    SetTabStop(true);
    FCurrentChanged =
        QObject::connect(TabWidget(), &QTabWidget::currentChanged, TabWidget(), [this] { CurrentChanged(); });
}

// The pages go after this part of the control: their tabs leave without a handler.
TPageControl::~TPageControl()
{
    // The lambda reads members of this class, but its context object is the widget; a signal sent
    // after this destructor would reach members that are gone.
    QObject::disconnect(FCurrentChanged);
}

QTabWidget *TPageControl::TabWidget() const
{
    return static_cast<QTabWidget *>(Widget());
}

int TPageControl::PageCount() const
{
    return TabWidget()->count();
}

TTabSheet *TPageControl::Pages(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // The tab knows only its widget, so the control is looked up from it; the result is null if
    // that control is no tab sheet.
    return dynamic_cast<TTabSheet *>(TControl::FindControl(TabWidget()->widget(index)));
}

TTabSheet *TPageControl::ActivePage() const
{
    const int index = TabWidget()->currentIndex();
    // Qt gives -1 when there is no current tab, and Pages would raise an error on it.
    return index < 0 ? nullptr : Pages(index);
}

void TPageControl::SetActivePage(TTabSheet *page)
{
    if (!page)
        return;
    if (page->PageControl() != this)
        throw Exception(QStringLiteral("Tab sheet %1 is not a page of %2").arg(page->Name(), Name()));
    SetActivePageIndex(IndexOfPage(page));
}

int TPageControl::ActivePageIndex() const
{
    return TabWidget()->currentIndex();
}

void TPageControl::SetActivePageIndex(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    const TByCode byCode(FByCode);
    TabWidget()->setCurrentIndex(index);
}

int TPageControl::IndexOfPage(const TTabSheet *page) const
{
    return TabWidget()->indexOf(page->Widget());
}

void TPageControl::MovePage(TTabSheet *page, int index)
{
    const int from = IndexOfPage(page);
    if (from < 0)
        return;
    const TByCode byCode(FByCode);
    // The target is clamped to the existing tabs: with 4 pages, index 9 moves the page to position
    // 3.
    TabWidget()->tabBar()->moveTab(from, qBound(0, index, PageCount() - 1));
}

// A hidden tab that was active hands the page over to the next visible one.
void TPageControl::PageTabVisibleChanged(TTabSheet *page)
{
    const TByCode byCode(FByCode);
    const int index = IndexOfPage(page);
    TabWidget()->setTabVisible(index, page->TabVisible());
    if (page->TabVisible() || TabWidget()->currentIndex() != index)
        return;
    // The search wraps round: with 4 pages and page 2 hidden it tries 3, 0 and 1, and changes
    // nothing if none of them is visible.
    for (int step = 1; step < PageCount(); ++step) {
        const int next = (index + step) % PageCount();
        if (TabWidget()->isTabVisible(next)) {
            TabWidget()->setCurrentIndex(next);
            return;
        }
    }
}

void TPageControl::PageCaptionChanged(TTabSheet *page)
{
    TabWidget()->setTabText(IndexOfPage(page), page->Caption());
}

void TPageControl::InsertControl(TControl *child)
{
    TWinControl::InsertControl(child);
    auto *page = dynamic_cast<TTabSheet *>(child);
    if (!page)
        return;
    // The first tab added becomes current at once, which Qt signals like a user's choice.
    const TByCode byCode(FByCode);
    const int index = TabWidget()->addTab(page->Widget(), page->Caption());
    TabWidget()->setTabVisible(index, page->TabVisible());
}

// A page being freed is no TTabSheet any more by now: its tab is found by its widget.
void TPageControl::RemoveControl(TControl *child)
{
    const int index = TabWidget()->indexOf(child->Widget());
    if (index >= 0) {
        // Removing the current tab makes Qt select another one, which must not run the handler
        // either.
        const TByCode byCode(FByCode);
        TabWidget()->removeTab(index);
    }
    TWinControl::RemoveControl(child);
}

void TPageControl::CurrentChanged()
{
    if (FByCode == 0 && FOnChange)
        RunHandler([this] { FOnChange(this); });
}
