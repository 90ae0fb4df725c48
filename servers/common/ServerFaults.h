#pragma once

#include <QString>

#include <optional>

// Faults that tests plant in the stand-in servers to drive the failure paths of their
// clients. A fault belongs to one server (its program identifier) and one method or
// remote function; every call of that method meets it until it is cleared. The
// servers consult this table at each call; the module never links it.
struct ServerFault
{
    // The call's value, in place of the method's own answer; the method does not run.
    std::optional<int> resultCode;
    // Written into the call's error-text argument. With a result code the method does
    // not run; without one it runs and its error text is replaced.
    std::optional<QString> errorText;
    // The call raises this message instead of answering.
    std::optional<QString> exceptionMessage;
    // The answer comes this much later (a slow server).
    int delayMs = 0;
    // The results argument comes back as an empty array: the element the client reads
    // is missing.
    bool missingResultElement = false;
};

class ServerFaults
{
public:
    static void set(const QString &server, const QString &method, const ServerFault &fault);
    static void clear(const QString &server, const QString &method);
    static void clearAll();

    // The fault planted for the method, letter case of both names ignored.
    static std::optional<ServerFault> find(const QString &server, const QString &method);
};
