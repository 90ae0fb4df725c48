#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

#include <vector>

class QGroupBox;
class QGridLayout;
class QRadioButton;

// A framed group of radio buttons, one per item, laid out in columns (top to bottom,
// then the next column). ItemIndex is the checked item, -1 for none; its click
// handler runs when the checked item changes, by the user or by code (an error then
// reaches that code).
class PLATFORM_API TRadioGroup : public TWinControl
{
public:
    explicit TRadioGroup(TComponent *owner);

    using TControl::Caption;
    using TControl::SetCaption;

    const TStringList &Items() const { return FItems; }
    void SetItems(const TStringList &items);
    void SetItems(const QStringList &items);

    int ItemIndex() const { return FItemIndex; }
    // An index outside the items unchecks every button.
    void SetItemIndex(int index);

    int Columns() const { return FColumns; }
    void SetColumns(int columns);

protected:
    QGroupBox *GroupBox() const;
    void CaptionChanged() override;

private:
    void RebuildButtons();
    void ButtonClicked(int index);

    TStringList FItems;
    int FItemIndex = -1;
    int FColumns = 1;
    std::vector<QRadioButton *> FButtons;
    QGridLayout *FLayout;
};
