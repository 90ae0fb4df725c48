#pragma once

// The pieces of the data packet that know its field types and value texts, shared by
// its writer and its reader. Not part of the platform's interface.

#include "platform/data/FieldType.h"

#include <QString>
#include <QStringView>
#include <QVariant>

namespace DataPacketValues {

// A field type as the packet names it: fieldtype, and SUBTYPE (null when none).
struct PacketType
{
    const char *fieldType;
    const char *subType;
    TFieldType type;
};

// The names a field of the type is written with; null for a type no packet carries.
const PacketType *WrittenType(TFieldType type);
// ftUnknown for a fieldtype the packet does not know; an unknown subtype keeps the
// base type of its fieldtype.
TFieldType ReadType(QStringView fieldType, QStringView subType);

// Longest text PutValue writes.
constexpr int MaxValueLength = 40;
// Writes the text of a number, date or time of a column of the family and type at
// out (room for MaxValueLength characters) and answers its end. Texts, booleans and
// blobs are written by the caller.
char16_t *PutValue(char16_t *out, const QVariant &raw, TFieldFamily family, TFieldType type);

// The raw value of a column of the type from its text in a row; false when the text
// is no such value.
bool ReadValue(QStringView text, TFieldType type, QVariant &raw);

// Raises EDatabaseError "Invalid data packet: " and why.
[[noreturn]] void PacketError(const QString &why);

} // namespace DataPacketValues
