#pragma once

#include "platform/data/DataLink.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Events.h"

#include <vector>

class TDataSet;
class TDataSource;

// A control that shows the data set of a data source (a grid) hears what the data set
// tells the source, and that the source itself goes or changes its data set.
class PLATFORM_API TDataSourceClient : public TDataLink
{
public:
    // The source now shows another data set (or none).
    virtual void DataSetReplaced(TDataSet *) {}
    // The source is being destroyed; the client forgets it.
    virtual void DataSourceDestroyed(TDataSource *) {}

protected:
    // Leaves the source the client listens to and joins the next one (either may be
    // null); false when it listens to that one already.
    bool SwitchDataSource(TDataSource *&current, TDataSource *next);
};

// Stands between a data set and the controls that show it. Its data-change handler
// runs when the data set opens or closes, its rows change, the cursor moves, or a
// field of the current record changes (then with that field; otherwise null). The
// handler runs inside the data set's operation, so an error reaches the code that
// moved or changed the data set.
class PLATFORM_API TDataSource : public TComponent, private TDataLink
{
public:
    explicit TDataSource(TComponent *owner);
    ~TDataSource() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet);
    // A disabled source tells nothing to its controls or its handler.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    void SetOnDataChange(TDataChangeEvent handler) { FOnDataChange = std::move(handler); }

    void AddClient(TDataSourceClient *client);
    void RemoveClient(TDataSourceClient *client);

private:
    void ActiveChanged(TDataSet *dataSet) override;
    void DataSetChanged(TDataSet *dataSet) override;
    void DataSetScrolled(TDataSet *dataSet) override;
    void RecordChanged(TDataSet *dataSet, TField *field) override;
    void EditingChanged(TDataSet *dataSet) override;
    void DataSetDestroyed(TDataSet *dataSet) override;

    void DataChange(TField *field);
    template <class F>
    void Tell(F &&notify);

    TDataSet *FDataSet = nullptr;
    bool FEnabled = true;
    TDataChangeEvent FOnDataChange;
    std::vector<TDataSourceClient *> FClients;
};
