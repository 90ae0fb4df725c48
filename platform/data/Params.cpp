/*
 * Keeps an ordered list of parameters, finds them by name without regard to letter case, and
 * converts the list to and from nested variant arrays. The lookups that can change a parameter go
 * through their const versions, so each search is written once. ToVariant and FromVariant must
 * agree on the order of the four elements.
 */
#include "platform/data/Params.h"

#include "platform/rtl/SysUtils.h"

TParam &TParams::Items(int index)
{
    // Without as_const this would call itself without end. Casting const away is allowed because
    // the list itself is not const here.
    return const_cast<TParam &>(std::as_const(*this).Items(index));
}

const TParam &TParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)];
}

// Does not look for an existing name; with duplicates, FindParam returns the first. The reference
// holds only until the list next grows or is rebuilt.
TParam &TParams::CreateParam(TFieldType dataType, const QString &name, TParamType paramType)
{
    FItems.emplace_back(name, dataType, paramType);
    return FItems.back();
}

const TParam *TParams::FindParam(const QString &name) const
{
    for (const TParam &param : FItems) {
        if (param.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    }
    return nullptr;
}

TParam *TParams::FindParam(const QString &name)
{
    return const_cast<TParam *>(std::as_const(*this).FindParam(name));
}

const TParam &TParams::ParamByName(const QString &name) const
{
    const TParam *param = FindParam(name);
    if (!param)
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *param;
}

TParam &TParams::ParamByName(const QString &name)
{
    return const_cast<TParam &>(std::as_const(*this).ParamByName(name));
}

// The new list is built aside because FindParam still searches the old one. The names COD, NOM,
// cod give two parameters, and one that was there already keeps its old spelling.
void TParams::Rebuild(const QStringList &names)
{
    std::vector<TParam> items;
    for (const QString &name : names) {
        bool seen = false;
        for (const TParam &param : items)
            seen = seen || param.Name().compare(name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        if (const TParam *old = FindParam(name))
            items.push_back(*old);
        else
            items.emplace_back(name, ftUnknown, ptInput);
    }
    FItems = std::move(items);
}

Variant TParams::ToVariant() const
{
    QList<Variant> elements;
    for (const TParam &param : FItems) {
        // Sends the effective type, so a parameter of unknown type holding a varInteger comes back
        // from FromVariant as ftInteger.
        elements << Variant::VarArrayOf({Variant(param.Name()), Variant(int(param.EffectiveDataType())),
                                         Variant(int(param.ParamType())), param.Value()});
    }
    return Variant::VarArrayOf(elements);
}

TParams TParams::FromVariant(const Variant &value)
{
    TParams params;
    // No value at all stands for an empty list and is not an error.
    if (value.IsEmpty() || value.IsNull())
        return params;
    if (!value.IsArray())
        throw EDatabaseError(QStringLiteral("Invalid parameter list"));
    for (const Variant &element : value.Elements()) {
        if (!element.IsArray() || element.VarArrayHighBound(1) - element.VarArrayLowBound(1) + 1 != 4)
            throw EDatabaseError(QStringLiteral("Invalid parameter list"));
        const int low = element.VarArrayLowBound(1);
        const int type = element.GetElement(low + 1).AsInteger();
        const int kind = element.GetElement(low + 2).AsInteger();
        // Checked before the casts below, so that no number outside the two enums' accepted ranges
        // becomes a TFieldType or TParamType.
        if (type < ftUnknown || type > ftGraphic || kind < ptUnknown || kind > ptResult)
            throw EDatabaseError(QStringLiteral("Invalid parameter list"));
        TParam &param = params.CreateParam(TFieldType(type), element.GetElement(low).AsString(), TParamType(kind));
        // SetValue keeps the type read from the array, where a typed setter would replace it.
        param.SetValue(element.GetElement(low + 3));
    }
    return params;
}
