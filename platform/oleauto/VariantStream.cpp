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

// Reads one value; a member so that it may set the stored value as it was. Every
// element an array declares takes at least its two-byte type code further on, so the
// elements of all the arrays of one value together are held to half the bytes the
// stream had when the reading began: a count is refused before anything is made for it.
Variant Variant::ReadFrom(QDataStream &in, int depth, qint64 &elementBudget)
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
        // The high bound (low - 1 for an empty array) must be a bound too.
        const qint64 high = qint64(low) + qint64(count) - 1;
        if (in.status() != QDataStream::Ok || (type & ~(varArray | varTypeMask)) != 0
            || high < std::numeric_limits<int>::min() || high > std::numeric_limits<int>::max()
            || qint64(count) > elementBudget)
            Damaged();
        elementBudget -= count;
        Variant array = VarArrayCreate(low, int(high), type & varTypeMask);
        for (qint64 index = low; index <= high; ++index)
            array.PutElement(int(index), ReadFrom(in, depth + 1, elementBudget));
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
    qint64 elementBudget = in.device() ? in.device()->bytesAvailable() / 2 : 0;
    return ReadFrom(in, 0, elementBudget);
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
    Variant v = ReadFrom(in);
    if (!in.atEnd())
        Damaged();
    return v;
}
