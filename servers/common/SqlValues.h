#pragma once

#include "platform/oleauto/Variant.h"
#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QVariant>

// Values between automation Variants and the database. Dates are stored as ISO text,
// "yyyy-MM-ddTHH:mm:ss.zzz", the form in which the database driver binds date values,
// so a date written by a server and one bound by a client compare equal.
class SqlValues
{
public:
    // The value to bind for a Variant: Empty and Null bind NULL, integers and Booleans
    // (1 / 0) bind integers, reals and currency doubles, dates their ISO text, strings
    // their text. Arrays, objects and error codes raise EVariantError.
    static QVariant toSql(const Variant &value);

    static QString dateText(TDateTime value);
};
