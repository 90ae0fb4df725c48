#pragma once

#include "platform/oleauto/CustomRemoteServer.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/oleauto/Variant.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// An application server that keeps every call it gets and answers from a script: the
// value and the error text of each call in turn (the last answer repeats).
class RecordingServer : public IDispatch
{
public:
    struct Call
    {
        QString method;
        QList<Variant> args;
    };
    struct Answer
    {
        Variant value = Variant(0);
        QString errorText;
        std::optional<QString> raise;
    };

    Variant Invoke(const QString &method, QList<Variant> &args) override;

    QList<Call> calls;
    QList<Answer> answers;
};

// A connection to a RecordingServer.
class RecordingConnection : public TCustomRemoteServer
{
public:
    RecordingConnection() : TCustomRemoteServer(nullptr) {}

    std::shared_ptr<RecordingServer> server = std::make_shared<RecordingServer>();

protected:
    Variant DoConnect() override { return Variant::FromDispatch(server); }
};
