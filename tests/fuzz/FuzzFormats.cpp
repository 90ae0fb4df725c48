// Number and date formats and Format's specifiers, as a report or a message writes
// them. The first byte picks the routine, the rest is the format; any format either
// gives a text or raises EConvertError.

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString format = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const TDateTime moment = EncodeDate(2026, 4, 1) + EncodeTime(14, 5, 9, 7);
    try {
        switch (data[0] % 4) {
        case 0:
            FormatDateTime(format, moment);
            break;
        case 1:
            FormatFloat(format, -1234567.891);
            break;
        case 2:
            FormatFloat(format, 0.0);
            break;
        default:
            Format(format, {42, "texto", 2.675, -7});
            break;
        }
    } catch (const EConvertError &) {
    }
    return 0;
}
