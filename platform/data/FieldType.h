#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>

// The data types of fields and parameters.
enum TFieldType {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftShortint,
    ftByte,
    ftSmallint,
    ftWord,
    ftInteger,
    ftLongWord,
    ftLargeint,
    ftAutoInc,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftFMTBcd,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftWideMemo,
    ftBlob,
    ftGraphic,
    // Kinds a parameter may be declared with; the data sets here hold no fields of them.
    ftSingle,
    ftBCD,
    ftTimeStamp
};

// How a value of a type is held in a record: the type's family.
enum class TFieldFamily { Unknown, Text, Integer, Float, Boolean, DateTime, Binary };

PLATFORM_API TFieldFamily FieldFamily(TFieldType type);
// The platform's name of the type ("String", "Integer", ...), for messages.
PLATFORM_API QString FieldTypeName(TFieldType type);
// Text types with a width: a value keeps at most Size characters.
PLATFORM_API bool IsSizedTextType(TFieldType type);
PLATFORM_API bool IsBlobType(TFieldType type);
