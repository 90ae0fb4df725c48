#pragma once

#include "platform/data/DataPacket.h"
#include "platform/rtl/PlatformExport.h"

class QSqlQuery;

// Turns the result of an executed select into field definitions and records. Column
// types come from the database's declared types (SQLite keeps them per column: SMALLINT
// is a 16-bit integer, CHAR(8) a fixed text of 8, DATETIME a date-time, NUMERIC a
// real, TEXT a memo, BLOB a blob); a computed column takes the type of its values.
class PLATFORM_API TSqlResultReader
{
public:
    // Reads every remaining row. Raises EDatabaseError on a value that does not fit
    // its column's type.
    static TDataPacketContent ReadAll(QSqlQuery &query);
};
