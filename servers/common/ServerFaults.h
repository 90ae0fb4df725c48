#pragma once

#include "platform/oleauto/Variant.h"

#include <QList>
#include <QString>

#include <optional>

// Faults that tests plant in the stand-in servers to drive the failure paths of their
// clients. A fault belongs to one server (its program identifier) and one method or
// remote function; every call of that method meets it until it is cleared. The
// servers consult this table at each call; the module never links it.
struct ServerFault
{
    // The call's value, in place of the method's own answer.
    std::optional<int> resultCode;
    // Written into the call's error-text argument, in place of the method's own.
    std::optional<QString> errorText;
    // The call raises this message instead of answering.
    std::optional<QString> exceptionMessage;
    // The answer comes this much later (a slow server).
    int delayMs = 0;
    // The results argument comes back without the element the client reads.
    bool missingResultElement = false;
    // The results argument comes back as this array.
    std::optional<QList<Variant>> results = std::nullopt;
    // The call's value, of any type (an empty value, a text), in place of the method's
    // own answer and of a planted result code: what a faulty server might answer.
    std::optional<Variant> resultValue = std::nullopt;
};

class ServerFaults
{
public:
    static void set(const QString &server, const QString &method, const ServerFault &fault);
    static void clear(const QString &server, const QString &method);
    // Every fault, and the pace back to its default.
    static void clearAll();

    // The fault planted for the method, letter case of both names ignored.
    static std::optional<ServerFault> find(const QString &server, const QString &method);

    // The time the settlement server spends on each contract, so that a client's
    // progress display can be watched while a run lasts. By default the value of
    // REINPAY_SETTLEMENT_PACE_MS (milliseconds; anything but a whole number above 0
    // counts as 0), until a test sets its own.
    static void setPaceMs(int ms);
    static int paceMs();
};
