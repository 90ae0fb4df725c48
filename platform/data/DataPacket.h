#pragma once

#include "platform/data/FieldDefs.h"
#include "platform/data/RecordValue.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <vector>

// What a data packet carries: the columns and the rows.
struct PLATFORM_API TDataPacketContent
{
    TFieldDefs FieldDefs;
    std::vector<TRecord> Records;
};

// The platform's XML data packet, the form in which servers and clients of the suite
// hand data sets to each other:
//   <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname=".." fieldtype=".."/>
//   ...</FIELDS><PARAMS/></METADATA><ROWDATA><ROW NAME="value" .../></ROWDATA></DATAPACKET>
// Field types i1 i2 i4 i8 ui1 ui2 ui4 r8 fixed boolean date time dateTime string
// string.uni bin.hex (SUBTYPE Text/WideText for memos, Binary/Graphics for blobs, whose
// values are base64). A row without an attribute has that field null; dates are
// yyyymmdd, times hh:nn:sszzz, date-times yyyymmddThh:nn:sszzz.
class PLATFORM_API TDataPacket
{
public:
    static QString Write(const TFieldDefs &defs, const std::vector<TRecord> &records);
    // Raises EDatabaseError saying what is wrong (not XML, not a data packet, a field
    // of unknown type, a row attribute that names no field, a value that does not fit
    // its field's type). Nothing is returned on failure.
    static TDataPacketContent Read(const QString &xml);
};
