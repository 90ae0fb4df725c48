/*
 * Converts automation Variants into values the database can bind, choosing by the Variant's type,
 * and writes dates as fixed-width text, so that comparing the texts also compares the times.
 */
#include "servers/common/SqlValues.h"

#include "platform/rtl/SysUtils.h"

#include <QDateTime>

QVariant SqlValues::toSql(const Variant &value)
{
    switch (value.VarType()) {
    case Variant::varEmpty:
    case Variant::varNull:
        return QVariant();
    case Variant::varSmallint:
    case Variant::varInteger:
    case Variant::varShortInt:
    case Variant::varByte:
    case Variant::varWord:
    case Variant::varLongWord:
    case Variant::varInt64:
    case Variant::varUInt64:
        return QVariant(value.AsInt64());
    case Variant::varBoolean:
        return QVariant(value.AsBoolean() ? 1 : 0);
    case Variant::varSingle:
    case Variant::varDouble:
    case Variant::varCurrency:
        return QVariant(value.AsDouble());
    case Variant::varDate:
        return QVariant(dateText(value.AsDate()));
    case Variant::varOleStr:
    case Variant::varString:
    case Variant::varUString:
        return QVariant(value.AsString());
    // Raising keeps an unsupported value from being stored silently as NULL.
    default:
        throw EVariantError(QStringLiteral("Un valor de tipo %1 no puede pasarse a la base de datos.")
                                .arg(value.VarType()));
    }
}

QString SqlValues::dateText(TDateTime value)
{
    // The milliseconds are written even when zero, which keeps the width constant: noon on 5 March
    // 2024 gives 2024-03-05T12:00:00.000.
    return QDateTimeFromDateTime(value).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
