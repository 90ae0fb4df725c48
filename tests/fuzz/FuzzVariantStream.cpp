// The byte forms a peer sends: a variant, a call and a reply. Any input either reads
// or raises EVariantError; nothing else may happen.

#include "platform/oleauto/Dispatch.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        Variant::Deserialize(bytes);
    } catch (const EVariantError &) {
    }
    try {
        QString method;
        QList<Variant> args;
        DeserializeCall(bytes, method, args);
    } catch (const EVariantError &) {
    }
    try {
        Variant result;
        QList<Variant> args;
        DeserializeReply(bytes, result, args);
    } catch (const EVariantError &) {
    }
    return 0;
}
