#include "platform/oleauto/Variant.h"

#include "platform/rtl/SysUtils.h"

#include <QDataStream>
#include <QIODevice>

#include <limits>


// The byte form of a variant: its type code, then its value (a 64-bit integer, a
// double or a text), an array as element type, low bound, count and its elements.
// Dispatch objects live in one process and have no byte form.

namespace {

constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
constexpr int MaxDepth = 64;

[[noreturn]] void Damaged()
{
    throw EVariantError(QStringLiteral("Invalid variant byte form"));
}

bool IsTextCode(quint16 t)
{
    return t == Variant::varOleStr || t == Variant::varStrArg || t == Variant::varUStrArg
        || t == Variant::varString || t == Variant::varUString;
}

bool IsRealCode(quint16 t)
{
    return t == Variant::varSingle || t == Variant::varDouble || t == Variant::varDate;
}

bool IsIntegerCode(quint16 t)
{
    switch (t) {
    case Variant::varSmallint: case Variant::varInteger: case Variant::varShortInt:
    case Variant::varByte: case Variant::varWord: case Variant::varLongWord:
    case Variant::varInt64: case Variant::varUInt64: case Variant::varError:
    case Variant::varBoolean: case Variant::varCurrency:
        return true;
    default:
        return false;
    }
}

} // namespace

void Variant::WriteTo(QDataStream &out) const
{
    const Variant &v = *this;
    const quint16 type = v.VarType();
    out << type;
    if (type & Variant::varArray) {
        const QList<Variant> items = v.Elements();
        out << qint32(v.VarArrayLowBound(1)) << quint32(items.size());
        for (const Variant &item : items)
            item.WriteTo(out);
        return;
    }
    if (type == Variant::varEmpty || type == Variant::varNull)
        return;
    if (IsIntegerCode(type))
        out << qint64(v.RawInteger());
    else if (IsRealCode(type))
        out << v.AsDouble();
    else if (IsTextCode(type))
        out << v.AsString();
    else
        throw EVariantError(QStringLiteral("A variant of type code %1 cannot be marshalled")
                                .arg(type));
}

// Reads one value; a member so that it may set the stored value as it was.
Variant Variant::ReadFrom(QDataStream &in, int depth)
{
    if (depth > MaxDepth)
        Damaged();
    quint16 type = 0;
    in >> type;
    if (in.status() != QDataStream::Ok)
        Damaged();
    if (type & varArray) {
        qint32 low = 0;
        quint32 count = 0;
        in >> low >> count;
        if (in.status() != QDataStream::Ok || count > quint32(std::numeric_limits<int>::max())
            || qint64(low) + count - 1 > std::numeric_limits<int>::max()
            || (type & ~(varArray | varTypeMask)) != 0)
            Damaged();
        // The count is checked against what the stream still holds: every element
        // takes at least its two-byte type code.
        if (in.device() && in.device()->bytesAvailable() < qint64(count) * 2)
            Damaged();
        Variant array = VarArrayCreate(low, int(low + qint64(count) - 1), type & varTypeMask);
        for (quint32 i = 0; i < count; ++i)
            array.PutElement(int(low + qint64(i)), ReadFrom(in, depth + 1));
        return array;
    }
    Variant v;
    v.FType = type;
    if (type == varEmpty || type == varNull)
        return v;
    if (IsIntegerCode(type))
        in >> v.FInt;
    else if (IsRealCode(type))
        in >> v.FReal;
    else if (IsTextCode(type))
        in >> v.FText;
    else
        Damaged();
    if (in.status() != QDataStream::Ok)
        Damaged();
    return v;
}

Variant Variant::ReadFrom(QDataStream &in)
{
    return ReadFrom(in, 0);
}

QByteArray Variant::Serialize() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    WriteTo(out);
    return bytes;
}

Variant Variant::Deserialize(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    Variant v = ReadFrom(in, 0);
    if (!in.atEnd())
        Damaged();
    return v;
}
