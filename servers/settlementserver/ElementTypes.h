#pragma once

#include "platform/oleauto/Variant.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The element types of the arrays the settlement server receives: the login, the
// path of the option captions' file, the settlement request and the simulation exchange. Each must be a one-dimensional array
// from index 0, with exactly one element per entry of its table, each of its type.
class ElementTypes
{
public:
    static const QList<quint16> &login();
    static const QList<quint16> &captionsFile();
    static const QList<quint16> &settlementRequest();
    static const QList<quint16> &simulationExchange();

    // The first fault of `value` against `expected`, in the server's words; nothing
    // when it holds. `what` names the array in the message ("la solicitud").
    static std::optional<QString> check(const Variant &value, const QList<quint16> &expected,
                                        const QString &what);

    static QString typeName(quint16 type);
};
