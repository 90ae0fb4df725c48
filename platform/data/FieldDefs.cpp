/*
 * Keeps column definitions in the order they were added and finds them by position or name.
 */
#include "platform/data/FieldDefs.h"

#include "platform/rtl/SysUtils.h"

const TFieldDef &TFieldDefs::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)];
}

TFieldDef &TFieldDefs::Items(int index)
{
    // Shares the const overload's bounds check; the cast is allowed because this object is not
    // const.
    return const_cast<TFieldDef &>(std::as_const(*this).Items(index));
}

TFieldDef &TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required)
{
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    FItems.push_back(def);
    // The reference lets callers set Precision or ReadOnly, but a later Add may reallocate the
    // vector and invalidate it.
    return FItems.back();
}

int TFieldDefs::IndexOf(const QString &name) const
{
    // Add accepts duplicate names, so the first match wins.
    for (int i = 0; i < Count(); ++i) {
        if (FItems[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const TFieldDef &TFieldDefs::Find(const QString &name) const
{
    const int index = IndexOf(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return FItems[size_t(index)];
}
