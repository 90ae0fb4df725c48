/*
 * Passes the events of one data set on to a list of clients and then to a single data-change
 * handler. Most events take the same path: the FEnabled check, Tell() for the clients, then
 * DataChange(). A change of editing state stops at the clients, and the end of the data set is
 * passed on even while disabled, since clients may hold its pointer. SwitchDataSource() keeps a
 * client's pointer and its place in the list in step.
 */
#include "platform/vcl/DataSource.h"

#include "platform/data/DataSet.h"

#include <algorithm>

bool TDataSourceClient::SwitchDataSource(TDataSource *&current, TDataSource *next)
{
    if (next == current)
        return false;
    if (current)
        current->RemoveClient(this);
    current = next;
    if (current)
        current->AddClient(this);
    return true;
}

TDataSource::TDataSource(TComponent *owner)
    : TComponent(owner)
{
}

TDataSource::~TDataSource()
{
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
    // The list is copied and emptied first, so a client that calls RemoveClient() in answer does
    // not disturb the loop.
    const std::vector<TDataSourceClient *> clients = FClients;
    FClients.clear();
    for (TDataSourceClient *client : clients)
        client->DataSourceDestroyed(this);
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (!SwitchDataSet(FDataSet, dataSet))
        return;
    Tell([&](TDataSourceClient *client) { client->DataSetReplaced(FDataSet); });
    // A data set that is already open will not announce its opening, so the handler is run here
    // for it.
    if (FDataSet && FDataSet->Active())
        DataChange(nullptr);
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    // To the clients, disabling looks like losing the data set. FDataSet itself is kept, and
    // enabling hands it out again.
    Tell([&](TDataSourceClient *client) { client->DataSetReplaced(FEnabled ? FDataSet : nullptr); });
}

void TDataSource::AddClient(TDataSourceClient *client)
{
    // A client added twice is kept once, so it hears each event once.
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end())
        FClients.push_back(client);
}

void TDataSource::RemoveClient(TDataSourceClient *client)
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
}

void TDataSource::ActiveChanged(TDataSet *dataSet)
{
    if (!FEnabled)
        return;
    Tell([&](TDataSourceClient *client) { client->ActiveChanged(dataSet); });
    DataChange(nullptr);
}

void TDataSource::DataSetChanged(TDataSet *dataSet)
{
    if (!FEnabled)
        return;
    Tell([&](TDataSourceClient *client) { client->DataSetChanged(dataSet); });
    DataChange(nullptr);
}

void TDataSource::DataSetScrolled(TDataSet *dataSet)
{
    if (!FEnabled)
        return;
    Tell([&](TDataSourceClient *client) { client->DataSetScrolled(dataSet); });
    DataChange(nullptr);
}

void TDataSource::RecordChanged(TDataSet *dataSet, TField *field)
{
    if (!FEnabled)
        return;
    Tell([&](TDataSourceClient *client) { client->RecordChanged(dataSet, field); });
    DataChange(field);
}

void TDataSource::EditingChanged(TDataSet *dataSet)
{
    if (!FEnabled)
        return;
    Tell([&](TDataSourceClient *client) { client->EditingChanged(dataSet); });
}

void TDataSource::DataSetDestroyed(TDataSet *dataSet)
{
    if (dataSet != FDataSet)
        return;
    // Cleared before the clients are told, so DataSet() gives them null and the destructor does
    // not unlink from a dead data set.
    FDataSet = nullptr;
    Tell([&](TDataSourceClient *client) { client->DataSetReplaced(nullptr); });
}

void TDataSource::DataChange(TField *field)
{
    if (FOnDataChange)
        FOnDataChange(this, field);
}

template <class F>
void TDataSource::Tell(F &&notify)
{
    // Works on a copy, because a client may add or remove clients while it is being told.
    const std::vector<TDataSourceClient *> clients = FClients;
    for (TDataSourceClient *client : clients)
        notify(client);
}
