/*
 * Classifies data types for the code that stores, converts and names values. FieldFamily decides
 * how a value is held and converted, while the two predicates answer separate questions about
 * width and blob handling. The groupings overlap on purpose of use: a memo is a blob type and also
 * belongs to the Text family.
 */
#include "platform/data/FieldType.h"

TFieldFamily FieldFamily(TFieldType type)
{
    // Without a default label, compilers can warn when a new enumerator is not given a family.
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    // Memos are held as strings, not bytes, so TField converts them like other text.
    case ftWideMemo:
        return TFieldFamily::Text;
    case ftShortint:
    case ftByte:
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftLongWord:
    case ftLargeint:
    case ftAutoInc:
        return TFieldFamily::Integer;
    case ftFloat:
    case ftCurrency:
    // Fixed-point types share the double representation, so digits beyond a double's precision,
    // about 15 to 17, are not kept.
    case ftFMTBcd:
    case ftSingle:
    case ftBCD:
        return TFieldFamily::Float;
    case ftBoolean:
        return TFieldFamily::Boolean;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        // One family covers all four because each is read as a double; TField looks at the exact
        // type only to choose a text format.
        return TFieldFamily::DateTime;
    case ftBlob:
    case ftGraphic:
        return TFieldFamily::Binary;
    case ftUnknown:
        break;
    }
    return TFieldFamily::Unknown;
}

QString FieldTypeName(TFieldType type)
{
    switch (type) {
    case ftUnknown: return QStringLiteral("Unknown");
    case ftString: return QStringLiteral("String");
    case ftFixedChar: return QStringLiteral("FixedChar");
    case ftWideString: return QStringLiteral("WideString");
    case ftShortint: return QStringLiteral("Shortint");
    case ftByte: return QStringLiteral("Byte");
    case ftSmallint: return QStringLiteral("Smallint");
    case ftWord: return QStringLiteral("Word");
    case ftInteger: return QStringLiteral("Integer");
    case ftLongWord: return QStringLiteral("LongWord");
    case ftLargeint: return QStringLiteral("Largeint");
    case ftAutoInc: return QStringLiteral("AutoInc");
    case ftBoolean: return QStringLiteral("Boolean");
    case ftFloat: return QStringLiteral("Float");
    case ftCurrency: return QStringLiteral("Currency");
    case ftFMTBcd: return QStringLiteral("FMTBcd");
    case ftDate: return QStringLiteral("Date");
    case ftTime: return QStringLiteral("Time");
    case ftDateTime: return QStringLiteral("DateTime");
    case ftMemo: return QStringLiteral("Memo");
    case ftWideMemo: return QStringLiteral("WideMemo");
    case ftBlob: return QStringLiteral("Blob");
    case ftGraphic: return QStringLiteral("Graphic");
    case ftSingle: return QStringLiteral("Single");
    case ftBCD: return QStringLiteral("BCD");
    case ftTimeStamp: return QStringLiteral("TimeStamp");
    }
    // Reached only by a number outside the enumeration, since ftUnknown has its own case.
    return QStringLiteral("Unknown");
}

bool IsSizedTextType(TFieldType type)
{
    // Memos are left out because they have no width, so TField::DisplayWidth ignores Size for
    // them.
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

bool IsBlobType(TFieldType type)
{
    return type == ftMemo || type == ftWideMemo || type == ftBlob || type == ftGraphic;
}
