#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/WinControl.h"

#include <array>

class QToolButton;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };

// The data-set navigator of the host package: buttons that move the cursor of a data
// source's data set to the first, prior, next and last record. A button is enabled
// only while its move can go somewhere.
class PLATFORM_API TVNavegador : public TWinControl, private TDataSourceClient
{
public:
    explicit TVNavegador(TComponent *owner);
    ~TVNavegador() override;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *dataSource);

    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);

    // The move of the button; nothing on a closed data set.
    void BtnClick(TNavigateBtn button);
    bool ButtonEnabled(TNavigateBtn button) const;

protected:
    void Resized() override;

private:
    void ActiveChanged(TDataSet *) override { UpdateButtons(); }
    void DataSetChanged(TDataSet *) override { UpdateButtons(); }
    void DataSetScrolled(TDataSet *) override { UpdateButtons(); }
    void DataSetReplaced(TDataSet *) override { UpdateButtons(); }
    void DataSourceDestroyed(TDataSource *dataSource) override;

    TDataSet *DataSet() const;
    void UpdateButtons();
    void LayoutButtons();

    TDataSource *FDataSource = nullptr;
    bool FFlat = false;
    std::array<QToolButton *, 4> FButtons{};
};
