#include "platform/data/SClientDataSet.h"

#include "platform/data/DataPacket.h"
#include "platform/data/ProviderRegistry.h"
#include "platform/oleauto/CustomRemoteServer.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"

#include <malloc.h>

namespace {

// A packet this long leaves enough freed memory behind to give it back.
constexpr qsizetype LargePacketCharacters = 1 << 20;

} // namespace

SClientDataSet::SClientDataSet(TComponent *owner) : TClientDataSet(owner) {}

SClientDataSet::~SClientDataSet() = default;

void SClientDataSet::SetRemoteServer(TCustomRemoteServer *server)
{
    if (server == FRemoteServer)
        return;
    Close();
    FRemoteServer = server;
}

void SClientDataSet::SyncCommandText() const
{
    if (FSQL == FSQLSeen)
        return;
    FSQLSeen = FSQL;
    QString text;
    for (const QString &line : FSQL.Items())
        text += line + QStringLiteral("\r\n");
    FCommandText = text;
}

QString SClientDataSet::CommandText() const
{
    SyncCommandText();
    return FCommandText;
}

void SClientDataSet::SetCommandText(const QString &text)
{
    SyncCommandText();
    FCommandText = text;
}

void SClientDataSet::FetchData()
{
    if (FProviderName.isEmpty())
        DatabaseError(QStringLiteral("Missing data provider or data packet"));
    if (!FRemoteServer)
        DatabaseError(QStringLiteral("Missing remote server"));
    TDataPacketContent content;
    qsizetype packetSize = 0;
    {
        Variant packet;
        try {
            FRemoteServer->SetConnected(true);
            packet = DispInvoke(FRemoteServer->AppServer(), TProviderRegistry::GetRecordsMethod(),
                                {DispArg::ByVal(Variant(FProviderName)), DispArg::ByVal(Variant(CommandText())),
                                 DispArg::ByVal(FParams.ToVariant())});
        } catch (const EDatabaseError &) {
            throw;
        } catch (const Exception &error) {
            throw EDatabaseError(error.Message());
        }
        const QString text = packet.AsString();
        packetSize = text.size();
        content = TDataPacket::Read(text);
    }
    LoadPacket(std::move(content));
    // The packet and the server's rows are gone by now; the memory they took goes back
    // to the system rather than staying with the process after a large opening.
    if (packetSize >= LargePacketCharacters)
        malloc_trim(0);
}
