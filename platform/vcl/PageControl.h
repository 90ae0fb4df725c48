#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

#include <QMetaObject>

class QTabWidget;
class TTabSheet;

// Pages under tabs. The change handler runs when the user picks another tab, not
// when code sets the active page.
class PLATFORM_API TPageControl : public TWinControl
{
public:
    explicit TPageControl(TComponent *owner);
    ~TPageControl() override;

    int PageCount() const;
    // Raises EListError outside 0..PageCount()-1.
    TTabSheet *Pages(int index) const;

    TTabSheet *ActivePage() const;
    // A page of another control raises Exception; null shows no page.
    void SetActivePage(TTabSheet *page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);

    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool multiLine) { FMultiLine = multiLine; }

    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

    // For the pages.
    QTabWidget *TabWidget() const;
    int IndexOfPage(const TTabSheet *page) const;
    void MovePage(TTabSheet *page, int index);
    void PageTabVisibleChanged(TTabSheet *page);
    void PageCaptionChanged(TTabSheet *page);

protected:
    void InsertControl(TControl *child) override;
    void RemoveControl(TControl *child) override;

private:
    void CurrentChanged();

    bool FMultiLine = false;
    int FByCode = 0;
    TNotifyEvent FOnChange;
    QMetaObject::Connection FCurrentChanged;
};
