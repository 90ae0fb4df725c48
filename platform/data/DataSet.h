#pragma once

#include "platform/data/FieldDefs.h"
#include "platform/data/RecordValue.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDataLink;
class TDataSet;
class TField;
class TFilterExpression;
class TFoldedKeyColumn;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

using TDataSetNotifyEvent = std::function<void(TDataSet *dataSet)>;

// The data set base: records held in memory, a cursor over them, fields that read and
// write the current record, editing (append, insert, edit, post, cancel, delete),
// search by key values, a client-side filter, and notifications for the controls.
// Subclasses fill the records when the data set opens (OpenCursor) and may write
// posted changes elsewhere (InternalPost, InternalDelete).
//
// Errors are EDatabaseError in the platform's words, led by the data set's name:
// "CdsX: Field 'NAME' not found".
class PLATFORM_API TDataSet : public TComponent
{
public:
    explicit TDataSet(TComponent *owner);
    ~TDataSet() override;

    // --- opening and closing
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }

    // --- structure
    TFieldDefs &FieldDefs() { return FFieldDefs; }
    const TFieldDefs &FieldDefs() const { return FFieldDefs; }
    int FieldCount() const { return int(FFields.size()); }
    // Raises EListError "List index out of bounds (N)".
    TField *Fields(int index) const;
    // Field names compare without regard to letter case.
    TField *FieldByName(const QString &name) const;
    TField *FindField(const QString &name) const;

    // --- cursor
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // Records the cursor can reach (those the filter lets through).
    int RecordCount() const;
    // A closed data set counts as empty.
    bool IsEmpty() const { return !Active() || ViewCount() == 0; }
    // Position of the current record, 1 first; -1 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);

    // --- editing
    void Append();
    void Insert();
    // On an empty data set Edit starts an insertion, as the platform does.
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return FModified; }
    // Posts a pending edit (or cancels an untouched one); raises on a closed data set.
    void CheckBrowseMode();

    // --- search: the first record (from the first) whose fields "A;B" hold the values
    // (one value, or a variant array with one value per field). Options apply to text
    // fields: loCaseInsensitive ignores letter case, loPartialKey lets the value be the
    // beginning of the field's text. Other fields compare by value. A Null value
    // matches a null field. The cursor stays when nothing matches.
    bool Locate(const QString &keyFields, const Variant &keyValues, TLocateOptions options);
    // The field's text (AsString) in every record the cursor can reach, in its order,
    // folded for searches that ignore letter case; gathered without moving the cursor.
    TFoldedKeyColumn FoldedColumn(const TField &field) const;

    // --- filter (see TFilterExpression); takes effect while Filtered is on.
    const QString &Filter() const { return FFilterText; }
    void SetFilter(const QString &text);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool value);

    // --- controls
    void DisableControls() { ++FDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    void AddDataLink(TDataLink *link);
    void RemoveDataLink(TDataLink *link);

    // --- events
    void SetBeforeOpen(TDataSetNotifyEvent handler) { FBeforeOpen = std::move(handler); }
    void SetAfterOpen(TDataSetNotifyEvent handler) { FAfterOpen = std::move(handler); }
    void SetAfterScroll(TDataSetNotifyEvent handler) { FAfterScroll = std::move(handler); }
    void SetOnNewRecord(TDataSetNotifyEvent handler) { FOnNewRecord = std::move(handler); }

    // Raises EDatabaseError with the data set's name in front of the message.
    [[noreturn]] void DatabaseError(const QString &message) const;

protected:
    // Fills FieldDefs() and the records (SetRecords) for an opening; the data set is
    // still inactive. A failure leaves it closed.
    virtual void OpenCursor() = 0;
    // Releases what OpenCursor took; the records are dropped by the base afterwards.
    virtual void CloseCursor() {}
    // A record about to be stored by Post, after the required fields were checked:
    // subclasses may write it elsewhere or complete it (a number from the database).
    virtual void InternalPost(TRecord &record, bool inserting, int recordIndex);
    virtual void InternalDelete(int recordIndex);
    // The records were replaced while open (a refresh): fields and cursor follow.
    void RecordsReplaced();

    void SetRecords(std::vector<TRecord> records) { FRecords = std::move(records); }
    std::vector<TRecord> &Records() { return FRecords; }
    const std::vector<TRecord> &Records() const { return FRecords; }
    // The index in Records() of the current record, -1 when none.
    int CurrentRecordIndex() const;

    void CheckActive() const;
    void CheckInactive() const;
    // Field definitions taken from the persistent fields, for data sets created from
    // code that declares fields and no definitions.
    TFieldDefs DefsFromPersistentFields() const;
    bool HasPersistentFields() const;

private:
    friend class TField;

    // Field access for TField.
    const QVariant &CurrentRaw(int column) const;
    void SetFieldRaw(TField *field, const QVariant &raw);
    void AttachField(TField *field);
    void DetachField(TField *field);

    void BindFields();
    void CreateDynamicFields();
    void UnbindFields();
    void ReleaseRows();
    void CheckRequiredFields() const;

    void RebuildView();
    int ViewCount() const;
    int ViewRecord(int position) const;
    int PositionOfRecord(int recordIndex) const;
    void MoveTo(int position, bool bof, bool eof);
    void EnterEditing(TDataSetState state);
    // A blank record in the insert state, to be posted before the current record or
    // after the last.
    void BeginNewRecord(bool beforeCurrent);

    void NotifyActive();
    void NotifyChanged();
    void NotifyScrolled();
    void NotifyRecordChanged(TField *field);
    void NotifyEditing();
    void NotifyLinks(const std::function<void(TDataLink *)> &notify);
    void Fire(const TDataSetNotifyEvent &handler) { if (handler) handler(this); }

    TDataSetState FState = dsInactive;
    TFieldDefs FFieldDefs;
    std::vector<TField *> FFields;
    std::vector<TRecord> FRecords;

    // The records the cursor walks: all of them, or those the filter lets through.
    std::vector<int> FView;
    bool FViewFiltered = false;
    int FPosition = -1;
    bool FBof = true;
    bool FEof = true;

    TRecord FBuffer;           // the record being edited or inserted
    int FEditRecord = -1;      // its index in FRecords while editing
    int FInsertBefore = -1;    // record index to insert before; -1 appends
    bool FModified = false;

    QString FFilterText;
    bool FFiltered = false;
    std::unique_ptr<TFilterExpression> FFilter;

    int FDisableCount = 0;
    bool FPendingChange = false;
    std::vector<TDataLink *> FLinks;

    TDataSetNotifyEvent FBeforeOpen, FAfterOpen, FAfterScroll, FOnNewRecord;
};
