/*
 * Checks that the arrays reaching the settlement server have the exact shape expected of them.
 * Each table function gives a list of type codes in which the position is the element's index, and
 * check walks an array against one such list, stopping at the first mismatch. Its message is in
 * Spanish, with typeName wording both the type found and the type wanted. The tables are
 * function-local statics, built on first use and then shared, so a returned reference stays valid
 * between calls.
 */
#include "servers/settlementserver/ElementTypes.h"

namespace {

constexpr quint16 Text = Variant::varOleStr;
constexpr quint16 Integer = Variant::varInteger;
constexpr quint16 Real = Variant::varDouble;
constexpr quint16 DateValue = Variant::varDate;
constexpr quint16 Logical = Variant::varBoolean;

// "El inicio de sesión" -> "del inicio de sesión", "La solicitud" -> "de la solicitud".
QString ofThe(const QString &what)
{
    // Only the first letter is lowered, so capitals later in the phrase survive. Spanish contracts
    // "de" and "el" to "del", hence the separate case, where mid(3) drops "el ".
    const QString lowered = what.left(1).toLower() + what.mid(1);
    if (lowered.startsWith(QLatin1String("el ")))
        return QStringLiteral("del ") + lowered.mid(3);
    return QStringLiteral("de ") + lowered;
}

} // namespace

const QList<quint16> &ElementTypes::login()
{
    // alias, user, password, user type, company, program, address, protocol, "N"
    static const QList<quint16> types = {Text, Text, Text, Text, Integer, Text, Text, Text, Text};
    return types;
}

const QList<quint16> &ElementTypes::captionsFile()
{
    // the system path of the settings file
    static const QList<quint16> types = {Text};
    return types;
}

// Thirty-three entries, 0 to 32. SettlementRun reads elements 0, 5, 7 and 31 by number, so moving
// or inserting an entry here means changing its constants too.
const QList<quint16> &ElementTypes::settlementRequest()
{
    static const QList<quint16> types = {
        Text,                                            // 0 contract query
        Real,                                            // 1 reinstatement start
        Integer, DateValue, Integer, Integer,                 // 2 law 78, 3 law date, 4 base prototype, 5 session
        Text, Text, Text, Text, Text, Text, Text,        // 6..12 session texts
        Logical, Logical, Logical, Logical, Logical,     // 13..17 options 1..5
        Logical, Logical, Logical, Logical,              // 18..21 options 6..9
        Logical,                                         // 22 simulation
        Integer, Integer,                                // 23 prototype, 24 holiday days
        Logical, Logical, Logical,                       // 25 day 31, 26 days 30, 27 previous day
        Integer, Integer, Integer,                       // 28 prototype, 29 concept, 30 base prototype
        DateValue,                                            // 31 settlement date
        Text,                                            // 32 query kept at the company change
    };
    return types;
}

const QList<quint16> &ElementTypes::simulationExchange()
{
    static const QList<quint16> types = {Logical, Logical, Text, Integer, Text, Real, Text,
                                         Real, Real, Real, Real, Real, DateValue};
    return types;
}

QString ElementTypes::typeName(quint16 type)
{
    switch (type) {
    case Text: return QStringLiteral("texto");
    case Integer: return QStringLiteral("entero");
    case Real: return QStringLiteral("real");
    case DateValue: return QStringLiteral("fecha");
    case Logical: return QStringLiteral("lógico");
    case Variant::varEmpty: return QStringLiteral("vacío");
    case Variant::varNull: return QStringLiteral("nulo");
    default: break;
    }
    // An array's type code carries the varArray bit, so the cases above do not match it and the
    // bit is tested on its own.
    if (type & Variant::varArray)
        return QStringLiteral("arreglo");
    return QStringLiteral("tipo %1").arg(type);
}

std::optional<QString> ElementTypes::check(const Variant &value, const QList<quint16> &expected,
                                           const QString &what)
{
    if (!value.IsArray() || value.VarArrayDimCount() != 1 || value.VarArrayLowBound(1) != 0)
        return QStringLiteral("%1 debe ser un arreglo desde el índice 0.").arg(what);
    // With the lower bound known to be 0, the count is the upper bound plus one: 32 gives 33 for a
    // full settlement request. The counts must agree before the loop, which indexes both lists
    // with the same i.
    const int count = value.VarArrayHighBound(1) + 1;
    if (count != expected.size())
        return QStringLiteral("%1 debe traer %2 elementos y trae %3.").arg(what).arg(expected.size()).arg(count);
    for (int i = 0; i < count; ++i) {
        const quint16 type = value.GetElement(i).VarType();
        // Types must be identical and nothing is converted: an integer 5 is refused where a real
        // is expected. Empty and null elements are refused too, as no table lists those types.
        if (type != expected[i])
            return QStringLiteral("El elemento %1 %2 es de tipo %3 y debe ser de tipo %4.")
                .arg(i)
                .arg(ofThe(what), typeName(type), typeName(expected[i]));
    }
    return std::nullopt;
}
