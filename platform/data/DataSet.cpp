/*
 * Keeps rows in memory and moves a cursor over them by position in a view, which is the whole
 * record list or, under a filter, a sorted list of record indexes. Opening runs OpenCursor, binds
 * fields to columns and builds the view, and only then leaves the inactive state. Edits and
 * insertions work on a separate buffer that Post writes into the records and Cancel drops.
 * Operations that need settled rows call CheckBrowseMode first, which posts or cancels a pending
 * edit. After a change the view is rebuilt, the position is set through MoveTo, and then the links
 * are told.
 */
#include "platform/data/DataSet.h"

#include "platform/data/FoldedKeyColumn.h"

#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/Fields.h"
#include "platform/data/FilterExpression.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

TDataSet::TDataSet(TComponent *owner) : TComponent(owner) {}

TDataSet::~TDataSet()
{
    // A link may take itself off the list while it is told, so the walk goes over a copy.
    const std::vector<TDataLink *> links = FLinks;
    for (TDataLink *link : links)
        link->DataSetDestroyed(this);
    FLinks.clear();
    const std::vector<TField *> fields = FFields;
    // The list is emptied and each field cut loose before any delete, so no field being destroyed
    // still points at this data set. Persistent fields were attached from outside and are left
    // alive, unbound.
    FFields.clear();
    for (TField *field : fields) {
        field->FDataSet = nullptr;
        field->FColumn = -1;
        if (!field->FPersistent)
            delete field;
    }
}

void TDataSet::DatabaseError(const QString &message) const
{
    if (Name().isEmpty())
        throw EDatabaseError(message);
    throw EDatabaseError(Name() + QStringLiteral(": ") + message);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const
{
    if (Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

// --- opening and closing ---------------------------------------------------------

// What an open data set holds beyond its state: the cursor, the rows and their view,
// the compiled filter and the fields' binding. Closing and a failed opening both let
// go of all of it.
void TDataSet::ReleaseRows()
{
    // Runs before the records are dropped, and also when OpenCursor itself has thrown, so an
    // override must cope with a cursor that was only partly opened.
    CloseCursor();
    FRecords.clear();
    FView.clear();
    FViewFiltered = false;
    FFilter.reset();
    // Deletes the fields made for this opening: a pointer to such a field is not valid after a
    // close, while persistent fields survive it.
    UnbindFields();
}

void TDataSet::SetActive(bool value)
{
    if (value == Active())
        return;
    // Closing drops a pending edit without posting it. The state changes first, so CloseCursor
    // already sees an inactive data set.
    if (!value) {
        FState = dsInactive;
        FBuffer.clear();
        FModified = false;
        ReleaseRows();
        MoveTo(-1, true, true);
        NotifyActive();
        return;
    }
    // Fires outside the try block: a handler that throws stops the opening before there is
    // anything to release.
    Fire(FBeforeOpen);
    try {
        // The order matters: OpenCursor supplies the definitions and rows, BindFields looks
        // columns up in those definitions, and RebuildView may bind the filter to them.
        OpenCursor();
        BindFields();
        RebuildView();
    } catch (...) {
        // The state is still inactive here, so undoing the partial work is enough to leave the
        // data set closed.
        ReleaseRows();
        throw;
    }
    FState = dsBrowse;
    // With rows the cursor starts at position 0 with Bof set and Eof clear; without rows it is at
    // -1 with both set.
    MoveTo(ViewCount() > 0 ? 0 : -1, true, ViewCount() == 0);
    NotifyActive();
    Fire(FAfterOpen);
    Fire(FAfterScroll);
}

void TDataSet::RecordsReplaced()
{
    // Fields are not bound again and a compiled filter is kept, so the new rows must have the same
    // columns in the same places. AfterScroll is left to the caller.
    RebuildView();
    MoveTo(ViewCount() > 0 ? 0 : -1, true, ViewCount() == 0);
    NotifyChanged();
}

bool TDataSet::HasPersistentFields() const
{
    // One persistent field is enough to stop dynamic fields being made, so columns without a
    // persistent field then have no field at all.
    return std::any_of(FFields.begin(), FFields.end(), [](const TField *f) { return f->FPersistent; });
}

TFieldDefs TDataSet::DefsFromPersistentFields() const
{
    TFieldDefs defs;
    for (const TField *field : FFields) {
        if (!field->FPersistent)
            continue;
        TFieldDef &def = defs.Add(field->FieldName(), field->DataType(), field->Size(), field->Required());
        def.ReadOnly = field->ReadOnly();
    }
    return defs;
}

namespace {

// Tells whether a persistent field may read a column of another family. Integer, Float and Boolean
// go together, and so do Text and Binary; others must be equal. An Integer field may sit on a
// Float column, but a DateTime field may not.
bool FamiliesFit(TFieldFamily field, TFieldFamily column)
{
    if (field == column)
        return true;
    auto numeric = [](TFieldFamily f) {
        return f == TFieldFamily::Integer || f == TFieldFamily::Float || f == TFieldFamily::Boolean;
    };
    auto textual = [](TFieldFamily f) { return f == TFieldFamily::Text || f == TFieldFamily::Binary; };
    return (numeric(field) && numeric(column)) || (textual(field) && textual(column));
}

} // namespace

void TDataSet::BindFields()
{
    if (!HasPersistentFields()) {
        CreateDynamicFields();
        return;
    }
    // A throw partway leaves the earlier fields bound; SetActive catches it and ReleaseRows
    // unbinds them again.
    for (TField *field : FFields) {
        const int column = FFieldDefs.IndexOf(field->FieldName());
        if (column < 0)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()));
        const TFieldType columnType = FFieldDefs.Items(column).DataType;
        const TFieldFamily fieldFamily = FieldFamily(field->DataType());
        const TFieldFamily columnFamily = FieldFamily(columnType);
        if (!FamiliesFit(fieldFamily, columnFamily)) {
            DatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                              .arg(field->FieldName(), FieldTypeName(field->DataType()),
                                   FieldTypeName(columnType)));
        }
        field->FColumn = column;
        // Marks a field whose column holds another family, so that readers such as Locate convert
        // the raw value before using it.
        field->FCoerce = fieldFamily != columnFamily;
    }
}

void TDataSet::CreateDynamicFields()
{
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef &def = FFieldDefs.Items(i);
        TField *field = CreateField(this, def.DataType);
        field->SetFieldName(def.Name);
        if (IsSizedTextType(def.DataType) || def.DataType == ftFMTBcd)
            field->SetSize(def.Size);
        field->SetRequired(def.Required);
        field->SetReadOnly(def.ReadOnly);
        // The mark also exempts the field from CheckRequiredFields, since its number may come only
        // when the record is posted.
        if (def.DataType == ftAutoInc)
            field->SetAutoGenerateValue(arAutoInc);
        // Set directly and not through AttachField, which refuses an open data set's changes and
        // would mark the field persistent, so that UnbindFields would keep it.
        field->FDataSet = this;
        field->FColumn = i;
        FFields.push_back(field);
    }
}

void TDataSet::UnbindFields()
{
    std::vector<TField *> kept;
    for (TField *field : FFields) {
        field->FColumn = -1;
        field->FCoerce = false;
        if (field->FPersistent) {
            kept.push_back(field);
        } else {
            // Cleared before the delete, so the field no longer refers to the data set whose list
            // is being walked here.
            field->FDataSet = nullptr;
            delete field;
        }
    }
    FFields = std::move(kept);
}

void TDataSet::AttachField(TField *field)
{
    // Columns are assigned only at opening, so a field attached later would stay unbound.
    CheckInactive();
    field->FDataSet = this;
    field->FPersistent = true;
    FFields.push_back(field);
}

void TDataSet::DetachField(TField *field)
{
    FFields.erase(std::remove(FFields.begin(), FFields.end(), field), FFields.end());
    field->FDataSet = nullptr;
    field->FColumn = -1;
}

// --- structure -------------------------------------------------------------------

TField *TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FFields[size_t(index)];
}

TField *TDataSet::FindField(const QString &name) const
{
    for (TField *field : FFields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *field = FindField(name);
    if (!field)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return field;
}

// --- records and the view --------------------------------------------------------

void TDataSet::RebuildView()
{
    // Record indexes are added in ascending order, which PositionOfRecord needs for its binary
    // search. Without a filter the list stays empty and a position is itself the record index.
    FView.clear();
    // A filter text of blanks alone counts as no filter.
    FViewFiltered = FFiltered && !FFilterText.trimmed().isEmpty();
    if (!FViewFiltered)
        return;
    // The expression is compiled once and reused until SetFilter or a close drops it. It is stored
    // only after Bind succeeds, so a failure never leaves an unbound filter behind.
    if (!FFilter) {
        auto filter = std::make_unique<TFilterExpression>(FFilterText);
        filter->Bind(FFieldDefs);
        FFilter = std::move(filter);
    }
    for (int i = 0; i < int(FRecords.size()); ++i) {
        if (FFilter->Matches(FRecords[size_t(i)]))
            FView.push_back(i);
    }
}

int TDataSet::ViewCount() const
{
    return FViewFiltered ? int(FView.size()) : int(FRecords.size());
}

// The position must lie within 0 to ViewCount() - 1; it is not checked. If the filter passes
// records 1 and 3, FView is {1, 3} and position 1 gives record 3.
int TDataSet::ViewRecord(int position) const
{
    return FViewFiltered ? FView[size_t(position)] : position;
}

// The reverse of ViewRecord, with -1 for a record the filter hides. With FView {1, 3}, record 3 is
// found at position 1, while for record 2 the search lands on 3, which differs, and gives -1.
int TDataSet::PositionOfRecord(int recordIndex) const
{
    if (!FViewFiltered)
        return recordIndex;
    const auto it = std::lower_bound(FView.begin(), FView.end(), recordIndex);
    return (it != FView.end() && *it == recordIndex) ? int(it - FView.begin()) : -1;
}

int TDataSet::CurrentRecordIndex() const
{
    if (FPosition < 0 || FPosition >= ViewCount())
        return -1;
    return ViewRecord(FPosition);
}

const QVariant &TDataSet::CurrentRaw(int column) const
{
    // Outlives the call, so a reference to it can be returned when there is no column or no
    // current record.
    static const QVariant null;
    if (column < 0)
        return null;
    // During an edit the fields see the buffer, not the stored record. The returned reference
    // points into the buffer or the records, so it must not be held across a change to them.
    if (FState == dsEdit || FState == dsInsert)
        return FBuffer[size_t(column)];
    const int index = CurrentRecordIndex();
    if (index < 0)
        return null;
    return FRecords[size_t(index)][size_t(column)];
}

void TDataSet::SetFieldRaw(TField *field, const QVariant &raw)
{
    if (FState != dsEdit && FState != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly())
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    if (field->FColumn < 0)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()));
    // Only the buffer changes; the stored record stays as it was until Post, which is what lets
    // Cancel undo the edit.
    FBuffer[size_t(field->FColumn)] = raw;
    FModified = true;
    NotifyRecordChanged(field);
}

// Changes the cursor's state and nothing else: notifying links and firing AfterScroll is up to
// each caller.
void TDataSet::MoveTo(int position, bool bof, bool eof)
{
    FPosition = position;
    FBof = bof;
    FEof = eof;
}

// --- cursor ----------------------------------------------------------------------

int TDataSet::RecordCount() const
{
    CheckActive();
    return ViewCount();
}

int TDataSet::RecNo() const
{
    // A record being inserted has no place yet, although FPosition still holds the row the cursor
    // was on.
    if (!Active() || FState == dsInsert || FPosition < 0)
        return -1;
    return FPosition + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    // The clamp below needs an upper bound of at least 1. With 5 rows, a request for 0 goes to
    // position 0 and one for 99 to position 4.
    if (ViewCount() == 0)
        return;
    const int position = std::clamp(recNo, 1, ViewCount()) - 1;
    MoveTo(position, false, false);
    NotifyScrolled();
    Fire(FAfterScroll);
}

void TDataSet::First()
{
    CheckBrowseMode();
    MoveTo(ViewCount() > 0 ? 0 : -1, true, ViewCount() == 0);
    NotifyScrolled();
    Fire(FAfterScroll);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    // On an empty view this gives -1, the same "no record" position that First sets.
    MoveTo(ViewCount() - 1, ViewCount() == 0, true);
    NotifyScrolled();
    Fire(FAfterScroll);
}

void TDataSet::Next()
{
    CheckBrowseMode();
    if (FPosition + 1 < ViewCount()) {
        MoveTo(FPosition + 1, false, false);
        NotifyScrolled();
        Fire(FAfterScroll);
    } else {
        // Stepping past the last row leaves the cursor on it and only raises Eof, so a loop that
        // runs until Eof handles the last row too. The record is unchanged, so nobody is told.
        FEof = true;
        FBof = ViewCount() == 0;
    }
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    if (FPosition > 0) {
        MoveTo(FPosition - 1, false, false);
        NotifyScrolled();
        Fire(FAfterScroll);
    } else {
        // The mirror of Next: the cursor stays on the first row and only Bof is raised.
        FBof = true;
        FEof = ViewCount() == 0;
    }
}

int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !Eof()) {
        const int before = FPosition;
        Next();
        // A step that merely raises Eof is not counted. With 3 rows and the cursor at position 1,
        // MoveBy(5) moves to position 2, then hits Eof and returns 1. Steps back are counted as
        // negative.
        if (FPosition != before)
            ++moved;
        --distance;
    }
    while (distance < 0 && !Bof()) {
        const int before = FPosition;
        Prior();
        if (FPosition != before)
            --moved;
        ++distance;
    }
    return moved;
}

// --- editing ---------------------------------------------------------------------

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) {
        // Post may raise, for example over a missing required value. The edit then stays pending
        // and the operation that called this does not go ahead.
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::EnterEditing(TDataSetState state)
{
    FState = state;
    // A fresh edit counts as untouched until SetFieldRaw writes to it, so leaving it at once
    // cancels instead of posting.
    FModified = false;
    NotifyEditing();
}

void TDataSet::Append()
{
    BeginNewRecord(false);
}

void TDataSet::Insert()
{
    BeginNewRecord(true);
}

void TDataSet::BeginNewRecord(bool beforeCurrent)
{
    CheckBrowseMode();
    // One invalid value for each column, which is how a null is held.
    FBuffer = TRecord(size_t(FFieldDefs.Count()));
    // Read after a pending edit was posted, which may have moved the current record.
    FInsertBefore = beforeCurrent ? CurrentRecordIndex() : -1;
    EnterEditing(dsInsert);
    // Fired once the insert state is set, because SetFieldRaw refuses writes in any other state
    // but editing.
    Fire(FOnNewRecord);
    NotifyChanged();
}

void TDataSet::Edit()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (ViewCount() == 0) {
        Insert();
        return;
    }
    // Kept as a record index and not a view position, because that is what Post needs to store the
    // buffer back.
    FEditRecord = CurrentRecordIndex();
    FBuffer = FRecords[size_t(FEditRecord)];
    EnterEditing(dsEdit);
}

// Only an invalid value counts as missing, so an empty string passes. Fields without a column are
// skipped.
void TDataSet::CheckRequiredFields() const
{
    for (const TField *field : FFields) {
        if (field->Required() && field->AutoGenerateValue() != arAutoInc && field->FColumn >= 0
            && !FBuffer[size_t(field->FColumn)].isValid()) {
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayName()));
        }
    }
}

void TDataSet::InternalPost(TRecord &, bool, int) {}

void TDataSet::InternalDelete(int) {}

void TDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    // This check and InternalPost both come before the records are touched, so if either raises,
    // the buffer and the editing state remain.
    CheckRequiredFields();
    const bool inserting = FState == dsInsert;
    // With 5 records, an append takes index 5; an insertion before record 2 takes index 2 and
    // moves the old record 2 to 3.
    const int recordIndex = inserting ? (FInsertBefore < 0 ? int(FRecords.size()) : FInsertBefore) : FEditRecord;
    // The buffer is passed by reference, so what the override fills in is stored with the record.
    InternalPost(FBuffer, inserting, recordIndex);
    if (inserting)
        FRecords.insert(FRecords.begin() + recordIndex, std::move(FBuffer));
    else
        FRecords[size_t(recordIndex)] = std::move(FBuffer);
    FBuffer.clear();
    FState = dsBrowse;
    FModified = false;
    const int before = FPosition;
    // An insertion shifts later indexes and new values may change what the filter lets through, so
    // the old view no longer holds.
    RebuildView();
    int position = PositionOfRecord(recordIndex);
    // The filter hides the posted record, so the cursor stays near its old place. If the view
    // shrank from {1, 3, 4} to {1, 3} with the cursor at 2, it goes to 1; on an empty view the
    // result is -1.
    if (position < 0)
        position = std::min(std::max(before, 0), ViewCount() - 1);
    MoveTo(position, ViewCount() == 0, ViewCount() == 0);
    NotifyEditing();
    NotifyChanged();
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    // The position was not touched while editing, so the cursor is back on the record it was on
    // before. The state changes before the links are told, so they read stored values.
    FState = dsBrowse;
    FBuffer.clear();
    FModified = false;
    NotifyEditing();
    NotifyChanged();
}

void TDataSet::Delete()
{
    CheckActive();
    // The record being inserted was never stored, so dropping it is the whole deletion.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FState == dsEdit)
        Cancel();
    if (ViewCount() == 0)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const int recordIndex = CurrentRecordIndex();
    // Called while the record is still in place, so an override can read it, and one that raises
    // keeps it from being removed.
    InternalDelete(recordIndex);
    FRecords.erase(FRecords.begin() + recordIndex);
    const int before = FPosition;
    RebuildView();
    // The next row moves into the freed position. After deleting the last of 3 rows at position 2,
    // the cursor goes to position 1; after deleting the only row it goes to -1.
    const int position = std::min(before, ViewCount() - 1);
    MoveTo(position, ViewCount() == 0, ViewCount() == 0);
    NotifyChanged();
    Fire(FAfterScroll);
}

// --- search ----------------------------------------------------------------------

namespace {

// One key column of a Locate call, with its value prepared once so that each row costs only a
// comparison.
struct KeyMatcher
{
    int column = -1;
    TFieldFamily family = TFieldFamily::Unknown;
    bool coerce = false;
    TFieldType type = ftUnknown;
    bool wantNull = false;
    bool textCompare = false;
    bool partial = false;
    Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
    QString text;
    QVariant raw;

    bool Matches(const TRecord &record) const
    {
        const QVariant &cell = record[size_t(column)];
        // A null matches only a null: a search for an empty string does not find it.
        if (!cell.isValid())
            return wantNull;
        if (wantNull)
            return false;
        if (textCompare) {
            // A cell that already holds a string is read in place, which spares a copy for each
            // row; others are converted into a local string that lives as long as the comparison.
            const QString *value = cell.typeId() == QMetaType::QString
                ? static_cast<const QString *>(cell.constData())
                : nullptr;
            const QString converted = value ? QString() : cell.toString();
            if (!value)
                value = &converted;
            // The key text must already be folded, which Locate does when it builds the matcher.
            if (sensitivity == Qt::CaseInsensitive)
                return MatchesFolded(*value, text, partial);
            return partial ? value->startsWith(text) : *value == text;
        }
        QVariant value = cell;
        if (coerce) {
            bool ok = false;
            value = CoerceRaw(cell, type, ok);
        }
        // Both sides are brought to one type, so an integer stored in a narrower type still equals
        // its key. Floats and dates must match exactly, with no tolerance.
        switch (family) {
        case TFieldFamily::Integer:
            return value.toLongLong() == raw.toLongLong();
        case TFieldFamily::Float:
        case TFieldFamily::DateTime:
            return value.toDouble() == raw.toDouble();
        case TFieldFamily::Boolean:
            return value.toBool() == raw.toBool();
        default:
            return value == raw;
        }
    }
};

} // namespace

bool TDataSet::Locate(const QString &keyFields, const Variant &keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<KeyMatcher> matchers;
    for (int i = 0; i < names.size(); ++i) {
        const TField *field = FieldByName(names.at(i).trimmed());
        Variant key;
        // A single field takes a plain value as it is. Otherwise the values are taken from the
        // array by order, counted from its own lower bound; a one-field search given an array uses
        // its first element.
        if (names.size() == 1 && !keyValues.IsArray())
            key = keyValues;
        else
            key = keyValues.GetElement(keyValues.VarArrayLowBound(1) + i);
        KeyMatcher matcher;
        matcher.column = field->FColumn;
        matcher.type = field->DataType();
        matcher.family = FieldFamily(field->DataType());
        matcher.coerce = field->FCoerce;
        matcher.wantNull = key.IsNull() || key.IsEmpty();
        matcher.textCompare = matcher.family == TFieldFamily::Text;
        matcher.partial = (options & loPartialKey) != 0;
        matcher.sensitivity = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (!matcher.wantNull) {
            if (matcher.textCompare)
                matcher.text = matcher.sensitivity == Qt::CaseInsensitive ? FoldCase(key.AsString()) : key.AsString();
            else
                matcher.raw = RawFromVariant(key, field->DataType());
        }
        matchers.push_back(std::move(matcher));
    }
    const int count = ViewCount();
    for (int position = 0; position < count; ++position) {
        const TRecord &record = FRecords[size_t(ViewRecord(position))];
        bool all = true;
        // All key fields must match, so the first mismatch ends the work on this row.
        for (const KeyMatcher &matcher : matchers) {
            if (!matcher.Matches(record)) {
                all = false;
                break;
            }
        }
        if (all) {
            MoveTo(position, false, false);
            NotifyScrolled();
            Fire(FAfterScroll);
            return true;
        }
    }
    // The cursor has not moved, though an edit pending at the call has already been posted or
    // cancelled.
    return false;
}

TFoldedKeyColumn TDataSet::FoldedColumn(const TField &field) const
{
    CheckActive();
    if (field.FDataSet != this || field.FColumn < 0)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(field.FieldName()));
    TFoldedKeyColumn column;
    const int count = ViewCount();
    // Plain text in a text column is taken directly; a converted or other field goes through
    // TextOf, so the result matches what the field shows.
    const bool text = FieldFamily(field.DataType()) == TFieldFamily::Text && !field.FCoerce;
    column.Reserve(size_t(count), size_t(count) * 24);
    const size_t cell = size_t(field.FColumn);
    for (int position = 0; position < count; ++position) {
        // Entries follow view order, so entry n belongs to cursor position n. Values come from the
        // stored records, so an edit still in the buffer is not seen.
        const QVariant &raw = FRecords[size_t(FViewFiltered ? FView[size_t(position)] : position)][cell];
        if (text && raw.typeId() == QMetaType::QString)
            column.Append(*static_cast<const QString *>(raw.constData()));
        else
            column.Append(field.TextOf(raw));
    }
    return column;
}

// --- filter ----------------------------------------------------------------------

void TDataSet::SetFilter(const QString &text)
{
    if (text == FFilterText)
        return;
    // A pending edit is settled under the old filter, before the view changes beneath it.
    if (Active() && FFiltered)
        CheckBrowseMode();
    // Parse first: a bad text leaves the filter as it was.
    if (Active() && FFiltered && !text.trimmed().isEmpty()) {
        auto filter = std::make_unique<TFilterExpression>(text);
        filter->Bind(FFieldDefs);
        FFilter = std::move(filter);
    } else {
        // With the filter off or the data set closed, the text is only kept. RebuildView compiles
        // it when it is needed, so a bad text is then reported on opening or on switching the
        // filter on.
        FFilter.reset();
    }
    FFilterText = text;
    if (Active() && FFiltered) {
        RecordsReplaced();
        Fire(FAfterScroll);
    }
}

void TDataSet::SetFiltered(bool value)
{
    if (value == FFiltered)
        return;
    if (Active())
        CheckBrowseMode();
    // Set before the rebuild, because RebuildView reads it to decide whether to filter.
    FFiltered = value;
    if (!Active())
        return;
    try {
        RecordsReplaced();
    } catch (...) {
        // A filter text that does not compile, or fails on a row, puts the old setting and its
        // view back before the error goes on. The cursor is then on the first row, not where it
        // was.
        FFiltered = !value;
        RecordsReplaced();
        throw;
    }
    Fire(FAfterScroll);
}

// --- notifications ---------------------------------------------------------------

void TDataSet::AddDataLink(TDataLink *link)
{
    // A link added twice is kept once, so it is told of each change once.
    if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end())
        FLinks.push_back(link);
}

void TDataSet::RemoveDataLink(TDataLink *link)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
}

void TDataSet::EnableControls()
{
    // Calls nest: two DisableControls need two EnableControls, and surplus calls are ignored.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0 && FPendingChange) {
        // However many scrolls, edits and changes were held back, the links get a single
        // DataSetChanged. The flag is cleared first, so a change that is held back during the
        // telling is not lost.
        FPendingChange = false;
        NotifyChanged();
    }
}

void TDataSet::NotifyActive()
{
    // Does not go through NotifyLinks: opening and closing are told even while controls are
    // disabled.
    const std::vector<TDataLink *> links = FLinks;
    for (TDataLink *link : links)
        link->ActiveChanged(this);
}

// While controls are disabled the links hear nothing; one change is owed them, told
// when the last EnableControls comes. A link may drop itself while told, so they are
// told from a copy of the list.
void TDataSet::NotifyLinks(const std::function<void(TDataLink *)> &notify)
{
    if (ControlsDisabled()) {
        FPendingChange = true;
        return;
    }
    const std::vector<TDataLink *> links = FLinks;
    for (TDataLink *link : links)
        notify(link);
}

void TDataSet::NotifyChanged()
{
    NotifyLinks([this](TDataLink *link) { link->DataSetChanged(this); });
}

void TDataSet::NotifyScrolled()
{
    NotifyLinks([this](TDataLink *link) { link->DataSetScrolled(this); });
}

void TDataSet::NotifyRecordChanged(TField *field)
{
    NotifyLinks([this, field](TDataLink *link) { link->RecordChanged(this, field); });
}

void TDataSet::NotifyEditing()
{
    NotifyLinks([this](TDataLink *link) { link->EditingChanged(this); });
}
