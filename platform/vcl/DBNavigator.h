#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/WinControl.h"

#include <array>

class QToolButton;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };
using TNavigateButtons = int; // bits 1 << TNavigateBtn

// Buttons that move the cursor of a data source's data set to the first, prior, next
// or last record; those that cannot move it (at the start, at the end, closed) are
// locked. The host's navigator derives from it.
class PLATFORM_API TDBNavigator : public TWinControl, private TDataSourceClient
{
public:
    explicit TDBNavigator(TComponent *owner);
    ~TDBNavigator() override;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *dataSource);

    TNavigateButtons VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TNavigateButtons buttons);
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);

    // Moves the cursor as the button does; errors reach the caller.
    void BtnClick(TNavigateBtn button);
    // Whether the button is usable now.
    bool ButtonEnabled(TNavigateBtn button) const;

protected:
    void Resized() override;
    // For a navigator that shows its buttons its own way.
    QToolButton *Button(TNavigateBtn button) const { return FButtons[std::size_t(button)]; }

private:
    void ActiveChanged(TDataSet *dataSet) override;
    void DataSetChanged(TDataSet *dataSet) override;
    void DataSetScrolled(TDataSet *dataSet) override;
    void DataSetReplaced(TDataSet *dataSet) override;
    void DataSourceDestroyed(TDataSource *dataSource) override;

    void UpdateButtons();
    void LayoutButtons();

    TDataSource *FDataSource = nullptr;
    std::array<QToolButton *, 4> FButtons{};
    TNavigateButtons FVisibleButtons = (1 << nbFirst) | (1 << nbPrior) | (1 << nbNext) | (1 << nbLast);
    bool FFlat = false;
};
