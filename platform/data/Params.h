#pragma once

#include "platform/data/Param.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QStringList>
#include <vector>

// The ordered parameter list of a query or remote data set. Names compare without
// regard to letter case (":pcodempr" in a statement is the parameter PCODEMPR).
class PLATFORM_API TParams
{
public:
    int Count() const { return int(FItems.size()); }
    // Raises EListError "List index out of bounds (N)".
    TParam &Items(int index);
    const TParam &Items(int index) const;
    TParam &operator[](int index) { return Items(index); }

    TParam &CreateParam(TFieldType dataType, const QString &name, TParamType paramType);
    void Clear() { FItems.clear(); }

    TParam *FindParam(const QString &name);
    const TParam *FindParam(const QString &name) const;
    // Raises EDatabaseError "Parameter 'NAME' not found".
    TParam &ParamByName(const QString &name);
    const TParam &ParamByName(const QString &name) const;

    // Makes the list the parameters named in order (each name once), keeping the data
    // type, kind and value of those that were there already.
    void Rebuild(const QStringList &names);

    // The form in which parameters travel to a provider: a variant array with one
    // element per parameter, itself an array [name, data type, kind, value].
    Variant ToVariant() const;
    // Raises EDatabaseError on a value that is not such an array.
    static TParams FromVariant(const Variant &value);

private:
    std::vector<TParam> FItems;
};
