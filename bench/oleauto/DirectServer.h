#pragma once

#include "platform/oleauto/Variant.h"

#include <QList>
#include <QString>

#include <memory>

// The same server reached by an early-bound virtual call.
class IDirectServer
{
public:
    virtual ~IDirectServer() = default;
    virtual int ExecRemoteFunction(const QString &name, Variant &request, QList<Variant> &results,
                                   QString &errorText) = 0;
};

std::unique_ptr<IDirectServer> CreateDirectServer();
