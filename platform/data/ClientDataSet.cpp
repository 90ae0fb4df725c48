/*
 * Opens a data set from memory by one of three routes, chosen in OpenCursor: a packet waiting in
 * FPending, an empty table while FCreating is set, or else FetchData, which raises here and can be
 * overridden. CreateDataSet and SetXMLData set up their route just before calling Open, and
 * neither leaves it set after a failure.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/data/DataPacket.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>

TClientDataSet::TClientDataSet(TComponent *owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet()
{
    // The cursor belongs to this class: close while it still exists.
    Close();
}

void TClientDataSet::CreateDataSet()
{
    CheckInactive();
    if (FieldDefs().Count() == 0)
        FieldDefs() = DefsFromPersistentFields();
    if (FieldDefs().Count() == 0)
        DatabaseError(QStringLiteral("Missing data provider or data packet"));
    FCreating = true;
    try {
        Open();
    } catch (...) {
        // Left set, the flag would make a later plain Open give an empty table instead of reaching
        // FetchData.
        FCreating = false;
        throw;
    }
    FCreating = false;
}

void TClientDataSet::EmptyDataSet()
{
    CheckBrowseMode();
    // The rows are cleared in place, so RecordsReplaced has to follow to tell the data set about
    // it.
    Records().clear();
    RecordsReplaced();
}

QString TClientDataSet::XMLData() const
{
    CheckActive();
    return TDataPacket::Write(FieldDefs(), Records());
}

void TClientDataSet::SetXMLData(const QString &xml)
{
    // Read before closing: a bad packet must not cost the data set its rows.
    TDataPacketContent content = TDataPacket::Read(xml);
    Close();
    FPending = std::move(content);
    try {
        Open();
    } catch (...) {
        // A packet left over from a failed opening would otherwise be loaded by the next one.
        FPending.reset();
        throw;
    }
}

void TClientDataSet::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    SetXMLData(QString::fromUtf8(file.readAll()));
}

void TClientDataSet::SaveToFile(const QString &fileName) const
{
    // The text is built before the file is opened, so a closed data set raises without truncating
    // an existing file.
    const QByteArray bytes = XMLData().toUtf8();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TClientDataSet::LoadPacket(TDataPacketContent content)
{
    FieldDefs() = std::move(content.FieldDefs);
    SetRecords(std::move(content.Records));
}

void TClientDataSet::OpenCursor()
{
    if (FPending) {
        TDataPacketContent content = std::move(*FPending);
        // Moving the content out does not empty the optional; without the reset the next opening
        // would take this route again.
        FPending.reset();
        LoadPacket(std::move(content));
        return;
    }
    if (FCreating) {
        SetRecords({});
        return;
    }
    FetchData();
}

void TClientDataSet::FetchData()
{
    DatabaseError(QStringLiteral("Missing data provider or data packet"));
}
