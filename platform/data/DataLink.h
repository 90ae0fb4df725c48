#pragma once

#include "platform/rtl/PlatformExport.h"

class TDataSet;
class TField;

// What a data set tells the controls that show it (through a data source): it opened
// or closed, its rows changed, the cursor moved, a field of the current record
// changed, it entered or left editing, it is going away. A link registers itself with
// TDataSet::AddDataLink and must leave (RemoveDataLink) before it goes first.
class PLATFORM_API TDataLink
{
public:
    virtual ~TDataLink();

    virtual void ActiveChanged(TDataSet *) {}
    virtual void DataSetChanged(TDataSet *) {}
    virtual void DataSetScrolled(TDataSet *) {}
    // field is null when the whole record changed.
    virtual void RecordChanged(TDataSet *, TField *) {}
    virtual void EditingChanged(TDataSet *) {}
    // The data set is being destroyed; it forgets the link afterwards.
    virtual void DataSetDestroyed(TDataSet *) {}

protected:
    // Leaves the data set the link follows and registers with the next one (either may
    // be null); false when it follows that one already.
    bool SwitchDataSet(TDataSet *&current, TDataSet *next);
};
