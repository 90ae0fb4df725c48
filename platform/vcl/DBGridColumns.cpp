/*
 * Keeps the ordered columns of a grid, made either from fields or by code. The list owns them, so
 * clearing or rebuilding it ends the pointers handed out earlier.
 */
#include "platform/vcl/DBGridColumns.h"

#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"

TColumn *TDBGridColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FColumns[std::size_t(index)].get();
}

// The first column of one's own replaces the columns made from the fields.
TColumn *TDBGridColumns::Add()
{
    // Columns are dropped only while the state is still csDefault; later calls append.
    if (FState == csDefault)
        FColumns.clear();
    FState = csCustomized;
    FColumns.push_back(std::make_unique<TColumn>());
    return FColumns.back().get();
}

void TDBGridColumns::Clear()
{
    FColumns.clear();
}

void TDBGridColumns::RebuildDefault(const std::vector<TField *> &fields)
{
    FColumns.clear();
    for (TField *field : fields) {
        auto column = std::make_unique<TColumn>();
        column->SetFieldName(field->FieldName());
        column->SetField(field);
        FColumns.push_back(std::move(column));
    }
}
