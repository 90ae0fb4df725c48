#pragma once

#include "platform/oleauto/Variant.h"

#include <QList>
#include <QString>

// What a settlement server does with a request in the benchmark: it reads every
// element by its type and answers with a results pair. Shared by the late-bound
// server and the direct call, so both sides do the same work.
inline int ReadRequest(const Variant &request, QList<Variant> &results, QString &errorText)
{
    int checksum = 0;
    const int high = request.VarArrayHighBound(1);
    for (int i = 0; i <= high; ++i) {
        const Variant element = request.GetElement(i);
        switch (element.VarType()) {
        case Variant::varOleStr: checksum += int(element.AsString().size()); break;
        case Variant::varInteger: checksum += element.AsInteger(); break;
        case Variant::varBoolean: checksum += element.AsBoolean() ? 1 : 0; break;
        default: checksum += int(element.AsDouble()); break;
        }
    }
    results = {Variant(0), Variant(QStringLiteral("0D:0H:0M:1S."))};
    errorText.clear();
    return checksum;
}
