#pragma once

#include "platform/oleauto/Variant.h"
#include "platform/rtl/PlatformExport.h"

#include <QList>
#include <QString>

#include <initializer_list>

// The late-bound interface of an automation object: a method is called by name with
// positional arguments. The object may change any argument; the caller decides which
// changes it takes back (by-reference arguments). A method the object does not know
// raises Exception "Method 'X' not supported by automation object"; any other failure
// of the object raises Exception with the object's own message.
class PLATFORM_API IDispatch
{
public:
    virtual ~IDispatch();
    virtual Variant Invoke(const QString &method, QList<Variant> &args) = 0;

protected:
    // Helpers for servers: the standard failure for an unknown method, and the check
    // of the argument count ("Invalid number of parameters").
    [[noreturn]] static void MethodNotSupported(const QString &method);
    static void CheckArgCount(const QString &method, const QList<Variant> &args, int count);
};

// One argument of a late-bound call as the caller hands it: a value, or a variable
// that receives what the server leaves in the argument.
class PLATFORM_API DispArg
{
public:
    static DispArg ByVal(const Variant &value) { return DispArg(value, nullptr); }
    static DispArg ByRef(Variant &target) { return DispArg(target, &target); }

    const Variant &Value() const { return FValue; }
    Variant *Target() const { return FTarget; }

private:
    DispArg(const Variant &value, Variant *target) : FValue(value), FTarget(target) {}

    Variant FValue;
    Variant *FTarget;
};

// A late-bound call on the object that `dispatch` holds, marshalled as a transport
// would: the server only ever sees copies of the arguments; afterwards the by-reference
// arguments are written back into the caller's variables and the value is returned.
// A `dispatch` that holds no object raises EVariantError.
PLATFORM_API Variant DispInvoke(const Variant &dispatch, const QString &method,
                                std::initializer_list<DispArg> args);
PLATFORM_API Variant DispInvoke(const Variant &dispatch, const QString &method,
                                const QList<DispArg> &args);

// A late-bound call, carried as bytes: the method name and the argument values. A
// transport to another process sends these; the in-process call uses the same form.
PLATFORM_API QByteArray SerializeCall(const QString &method, const QList<Variant> &args);
PLATFORM_API void DeserializeCall(const QByteArray &bytes, QString &method, QList<Variant> &args);
PLATFORM_API QByteArray SerializeReply(const Variant &result, const QList<Variant> &args);
PLATFORM_API void DeserializeReply(const QByteArray &bytes, Variant &result, QList<Variant> &args);
