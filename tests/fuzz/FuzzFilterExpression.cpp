// A data set's filter as a user or a caller writes it: parsed, bound to a record of
// every field family and evaluated on a record with values and one of nulls. Any text
// either filters or raises EDatabaseError.

#include "platform/data/FieldDefs.h"
#include "platform/data/FilterExpression.h"
#include "platform/rtl/SysUtils.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

namespace {

TFieldDefs Defs()
{
    TFieldDefs defs;
    defs.Add(QStringLiteral("cod_pais"), ftInteger);
    defs.Add(QStringLiteral("nom_mpio"), ftString, 30);
    defs.Add(QStringLiteral("val_suel"), ftFloat);
    defs.Add(QStringLiteral("fec_deja"), ftDateTime);
    return defs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const TFieldDefs defs = Defs();
    const TRecord values{QVariant(qlonglong(57)), QVariant(QStringLiteral("BOGOTA")), QVariant(1.5), QVariant(45000.25)};
    const TRecord nulls(values.size());
    try {
        TFilterExpression filter(text);
        filter.Bind(defs);
        filter.Matches(values);
        filter.Matches(nulls);
    } catch (const EDatabaseError &) {
    }
    return 0;
}
