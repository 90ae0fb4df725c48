#pragma once

#include "platform/data/FieldType.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/PlatformExport.h"

#include <QVariant>
#include <vector>

// A record holds one raw value per column, by the column type's family: QString for
// texts, qlonglong for integers, double for reals, bool, double (TDateTime) for dates
// and times, QByteArray for blobs. A null value is an invalid QVariant.
using TRecord = std::vector<QVariant>;

// A variant turned into the raw value of a column type. Empty and Null give null;
// a value that does not convert raises the variant's own error (EVariantError).
PLATFORM_API QVariant RawFromVariant(const Variant &value, TFieldType type);
// The raw value as the variant a field of that type hands out (Null when null); a blob
// is a variant array of bytes, as the platform gives it.
PLATFORM_API Variant VariantFromRaw(const QVariant &raw, TFieldType type);

// Any value a database driver or another column type produced, turned into the raw
// value of the type; ok is false (and the result null) when it does not fit.
PLATFORM_API QVariant CoerceRaw(const QVariant &value, TFieldType type, bool &ok);
// The raw value as the Qt value a database driver binds; null stays a typed null.
PLATFORM_API QVariant QtValueFromRaw(const QVariant &raw, TFieldType type);

// The database's date texts ("yyyy-MM-ddThh:mm:ss.zzz", a blank in place of the "T",
// or a date alone); ok is false for any other text.
PLATFORM_API TDateTime DateTimeFromIsoText(const QString &text, bool &ok);
