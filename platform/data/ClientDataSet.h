#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <optional>

// The in-memory client data set: a table built from field definitions (or from its
// persistent fields), or loaded from an XML data packet, that lives only in memory.
class PLATFORM_API TClientDataSet : public TDataSet
{
public:
    explicit TClientDataSet(TComponent *owner);
    ~TClientDataSet() override;

    // Builds an empty table from FieldDefs (from the persistent fields when there are
    // no definitions) and opens it.
    void CreateDataSet();
    // Removes every record; the data set stays open. Raises on a closed data set.
    void EmptyDataSet();

    // The records as an XML data packet; raises on a closed data set.
    QString XMLData() const;
    // Replaces structure and records with those of the packet and opens the data set.
    // A bad packet raises EDatabaseError and leaves the data set as it was.
    void SetXMLData(const QString &xml);

    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

protected:
    void OpenCursor() override;
    // Loads the packet that a subclass fetched; used by OpenCursor.
    void LoadPacket(TDataPacketContent content);
    // What an opening without a pending packet or created table does; the in-memory
    // data set has nothing to open then.
    virtual void FetchData();

private:
    std::optional<TDataPacketContent> FPending;
    bool FCreating = false;
};
