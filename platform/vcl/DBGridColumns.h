#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <memory>
#include <vector>

class TField;

// A column of a data grid: the field it shows (by name) and its title. A title left
// empty shows the field's display label.
class PLATFORM_API TColumn
{
public:
    struct TTitle
    {
        QString Caption;
    };

    const QString &FieldName() const { return FFieldName; }
    void SetFieldName(const QString &name) { FFieldName = name; }
    TTitle &Title() { return FTitle; }
    const TTitle &Title() const { return FTitle; }
    int Width() const { return FWidth; }
    // 0: the width the field's display width gives.
    void SetWidth(int width) { FWidth = width; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }

    // The field of the grid's data set it shows; null while closed or unknown.
    TField *Field() const { return FField; }
    void SetField(TField *field) { FField = field; }

private:
    QString FFieldName;
    TTitle FTitle;
    int FWidth = 0;
    bool FVisible = true;
    TField *FField = nullptr;
};

// The columns of a data grid. Without columns of its own (State() default) the grid
// shows every visible field of its data set, rebuilt at each opening.
class PLATFORM_API TDBGridColumns
{
public:
    enum TState { csDefault, csCustomized };

    int Count() const { return int(FColumns.size()); }
    // Raises EListError outside 0..Count()-1.
    TColumn *Items(int index) const;
    TColumn *operator[](int index) const { return Items(index); }
    // A column added by code makes the columns customised; the first one replaces the
    // columns made from the fields.
    TColumn *Add();
    void Clear();
    TState State() const { return FState; }
    void SetState(TState state) { FState = state; }

    // For the grid: the default columns of a data set's fields.
    void RebuildDefault(const std::vector<TField *> &fields);

private:
    std::vector<std::unique_ptr<TColumn>> FColumns;
    TState FState = csDefault;
};
