/*
 * Carries a late-bound call to an object and back, and converts calls and replies to and from
 * bytes. Both DispInvoke forms go through InvokeWith, which finds the object, copies the argument
 * values, invokes by name and then updates the by-reference variables. The byte functions come in
 * pairs that must agree on field order and stream version, so a change to a writer needs the same
 * change in its reader. The readers hand over their results only after the whole input has been
 * consumed.
 */
#include "platform/oleauto/Dispatch.h"

#include "platform/rtl/SysUtils.h"

#include <QDataStream>
#include <QIODevice>

IDispatch::~IDispatch() = default;

void IDispatch::MethodNotSupported(const QString &method)
{
    throw Exception(QStringLiteral("Method '%1' not supported by automation object").arg(method));
}

void IDispatch::CheckArgCount(const QString &method, const QList<Variant> &args, int count)
{
    if (args.size() != count)
        throw Exception(QStringLiteral("Invalid number of parameters for method '%1': %2 given, %3 expected")
                            .arg(method)
                            .arg(args.size())
                            .arg(count));
}

namespace {

std::shared_ptr<IDispatch> ObjectOf(const Variant &dispatch)
{
    std::shared_ptr<IDispatch> object;
    if (dispatch.VarType() == Variant::varDispatch)
        object = dispatch.Dispatch();
    if (!object)
        throw EVariantError(QStringLiteral("Variant does not reference an automation object"));
    return object;
}

// The call as it leaves the caller's process: the server only gets copies, and a
// failure reaches the caller as the general exception class with the server's text,
// whatever class the server raised.
Variant Call(IDispatch &object, const QString &method, QList<Variant> &args)
{
    // Something thrown that is neither an Exception nor a std::exception passes through
    // unconverted.
    try {
        return object.Invoke(method, args);
    } catch (const Exception &e) {
        throw Exception(e.Message());
    } catch (const std::exception &e) {
        throw Exception(QString::fromUtf8(e.what()));
    }
}

template <class Args>
Variant InvokeWith(const Variant &dispatch, const QString &method, const Args &callerArgs)
{
    // Holding this pointer keeps the object alive until the return, even if the write-back below
    // replaces the very variant that referred to it.
    const std::shared_ptr<IDispatch> object = ObjectOf(dispatch);

    // 1. Marshal: fresh copies of every value.
    QList<Variant> args;
    args.reserve(qsizetype(callerArgs.size()));
    for (const DispArg &arg : callerArgs)
        args.append(arg.Value());

    // 2. Call.
    Variant result = Call(*object, method, args);

    // 3. Write the by-reference arguments back into the caller's variables.
    qsizetype i = 0;
    // Reached only when the call succeeded, so a failing call leaves the caller's variables as
    // they were. The server may also have shortened the list: with three arguments passed and two
    // left, the third variable is not touched. If one variable is passed by reference twice, the
    // later position wins.
    for (const DispArg &arg : callerArgs) {
        if (arg.Target() && i < args.size())
            *arg.Target() = args.at(i);
        ++i;
    }
    return result;
}

// Fixed, so that the byte form does not follow the default of the Qt release in use.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

[[noreturn]] void DamagedCall()
{
    throw EVariantError(QStringLiteral("Invalid call byte form"));
}

void WriteList(QDataStream &out, const QList<Variant> &values)
{
    out << quint32(values.size());
    for (const Variant &v : values)
        v.WriteTo(out);
}

QList<Variant> ReadList(QDataStream &in)
{
    quint32 count = 0;
    in >> count;
    // Checks the count before reserve acts on it, counting at least two bytes for a value: a count
    // of 100 with 150 bytes left is refused, as 200 > 150. The 64-bit product cannot wrap for a
    // 32-bit count.
    if (in.status() != QDataStream::Ok || qint64(count) * 2 > in.device()->bytesAvailable())
        DamagedCall();
    QList<Variant> values;
    values.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        values.append(Variant::ReadFrom(in));
    return values;
}

} // namespace

Variant DispInvoke(const Variant &dispatch, const QString &method,
                   std::initializer_list<DispArg> args)
{
    return InvokeWith(dispatch, method, args);
}

Variant DispInvoke(const Variant &dispatch, const QString &method, const QList<DispArg> &args)
{
    return InvokeWith(dispatch, method, args);
}

QByteArray SerializeCall(const QString &method, const QList<Variant> &args)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << method;
    WriteList(out, args);
    return bytes;
}

void DeserializeCall(const QByteArray &bytes, QString &method, QList<Variant> &args)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    QString name;
    in >> name;
    if (in.status() != QDataStream::Ok)
        DamagedCall();
    QList<Variant> values = ReadList(in);
    // Leftover bytes mean the input is not exactly one call, so they count as damage.
    if (!in.atEnd())
        DamagedCall();
    // Assigned last, so input refused above leaves the caller's variables unchanged.
    method = name;
    args = values;
}

QByteArray SerializeReply(const Variant &result, const QList<Variant> &args)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    result.WriteTo(out);
    WriteList(out, args);
    return bytes;
}

void DeserializeReply(const QByteArray &bytes, Variant &result, QList<Variant> &args)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    // The result comes before the list, in the order SerializeReply writes them.
    Variant value = Variant::ReadFrom(in);
    QList<Variant> values = ReadList(in);
    if (!in.atEnd())
        DamagedCall();
    result = value;
    args = values;
}
