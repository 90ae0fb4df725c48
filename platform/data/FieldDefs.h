#pragma once

#include "platform/data/FieldType.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <vector>

// The description of one column of a data set's records: what CreateDataSet builds
// from, what a data packet's metadata carries.
struct PLATFORM_API TFieldDef
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;          // characters of a sized text, digits of a fixed number
    int Precision = 0;     // decimals of a fixed number
    bool Required = false;
    bool ReadOnly = false;

    friend bool operator==(const TFieldDef &, const TFieldDef &) = default;
};

// An ordered list of field definitions; names compare without regard to letter case.
class PLATFORM_API TFieldDefs
{
public:
    int Count() const { return int(FItems.size()); }
    // Raises EListError "List index out of bounds (N)".
    const TFieldDef &Items(int index) const;
    TFieldDef &Items(int index);

    TFieldDef &Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    void Add(const TFieldDef &def) { FItems.push_back(def); }
    void Clear() { FItems.clear(); }

    int IndexOf(const QString &name) const;
    // Raises EDatabaseError "Field 'NAME' not found".
    const TFieldDef &Find(const QString &name) const;

    friend bool operator==(const TFieldDefs &, const TFieldDefs &) = default;

private:
    std::vector<TFieldDef> FItems;
};
