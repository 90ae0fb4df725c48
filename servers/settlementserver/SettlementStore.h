#pragma once

#include "servers/common/ServerCallLog.h"
#include "servers/common/ServerConnection.h"
#include "platform/oleauto/Variant.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

// What the settlement server keeps of its own, in a database apart from the suite's
// that no other server opens: its users (VD_USUAR) and every call it received
// (VD_LLAMA, one row per call, and VD_DLLAM, one row per element of the call's values).
// Secrets never reach these tables: the password of a login or of a settlement request
// is stored masked.
class SettlementStore
{
public:
    // One recorded element: its position, its variant type code and its value as text.
    struct Element
    {
        int index = 0;
        int type = 0;
        QString value;
    };

    struct Call
    {
        qint64 id = 0;
        QString server;     // the identity the object was activated as
        QString method;
        QString function;   // the remote function of ExecRemoteFunction, else empty
        QList<Element> elements;
    };

    // The text that stands in a record for a secret.
    static QString maskedText() { return ServerCallLog::maskedText(); }

    // Creates the server's tables when they do not exist. Raises EDatabaseError.
    static void ensureTables(QSqlDatabase database);

    // The connections of the store's database file, created with its tables when it
    // is missing.
    static std::unique_ptr<ServerConnection> connection(const QString &databaseFile);

    // Moves what an earlier version of the server kept among the suite's tables into
    // the store at `storeFile` (its tables there already): the users the store does
    // not hold yet and every recorded call, numbered after the store's own; then the
    // tables leave the suite's database, all in one transaction. Nothing happens when
    // the suite's database holds none of them. Raises EDatabaseError and changes
    // nothing when a step fails.
    static void moveOutOfSuite(QSqlDatabase suite, const QString &storeFile);

    // Records a call with the elements of `values` (an array's elements, or the value
    // itself); the element at `secretIndex` is masked (-1: none). Raises EDatabaseError.
    static void recordCall(QSqlDatabase database, const QString &server, const QString &method,
                           const QString &function, const Variant &values, int secretIndex);

    // The recorded calls, oldest first.
    static QList<Call> calls(QSqlDatabase database);

    // The text under which a value is recorded: dates in ISO form, the rest as the
    // variant rules read them.
    static QString valueText(const Variant &value);
};
