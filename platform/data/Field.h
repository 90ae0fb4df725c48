#pragma once

#include "platform/data/FieldType.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class TDataSet;

// How a provider treats the field's column when it writes changes back.
enum TProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = int;

// Whether the database fills the column itself.
enum TAutoRefreshFlag { arNone, arAutoInc, arDefault };

// One column of a data set as code reads and writes it: the value of the current
// record, as a variant or converted. A field is a component: persistent fields are
// declared by their data module (owner) and attached to their data set by code; the
// data set creates the others when it opens and frees them when it closes.
//
// Reading a field with no current record (closed or empty data set) gives Null.
// Writing needs the data set in edit or insert mode.
class PLATFORM_API TField : public TComponent
{
public:
    TField(TComponent *owner, TFieldType dataType);
    ~TField() override;

    TDataSet *DataSet() const { return FDataSet; }
    // Attaches the field to a closed data set as one of its persistent fields (or
    // detaches it with null); raises EDatabaseError on an open data set.
    void SetDataSet(TDataSet *dataSet);

    const QString &FieldName() const { return FFieldName; }
    void SetFieldName(const QString &name) { FFieldName = name; }
    // The column title; the field name when none is set.
    QString DisplayLabel() const;
    void SetDisplayLabel(const QString &label) { FDisplayLabel = label; }
    QString DisplayName() const { return DisplayLabel(); }

    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    void SetSize(int size) { FSize = size; }
    bool Required() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { FDisplayWidth = width; }
    TProviderFlags ProviderFlags() const { return FProviderFlags; }
    void SetProviderFlags(TProviderFlags flags) { FProviderFlags = flags; }
    TAutoRefreshFlag AutoGenerateValue() const { return FAutoGenerateValue; }
    void SetAutoGenerateValue(TAutoRefreshFlag value) { FAutoGenerateValue = value; }
    bool IsBlob() const { return IsBlobType(FDataType); }

    // Position among the data set's fields (0 first), -1 when not attached.
    int Index() const;
    // The record column the field shows (1 first), 0 while the data set is closed.
    int FieldNo() const { return FColumn + 1; }

    bool IsNull() const;
    Variant Value() const;
    void SetValue(const Variant &value);
    void Clear();

    // Conversions; a null value reads as "", 0, 0.0, 0 and false.
    QString AsString() const;
    void SetAsString(const QString &text);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &bytes);

    // The text a grid or report shows.
    QString DisplayText() const { return AsString(); }

    // The raw value of the current record (see RecordValue.h), null when none.
    QVariant RawValue() const;

protected:
    void SetDataType(TFieldType type) { FDataType = type; }
    // Checks or adjusts a raw value about to be stored: texts keep their Size, integers
    // their range.
    virtual QVariant ValidateRaw(const QVariant &raw) const { return raw; }
    [[noreturn]] void RangeError(const QVariant &raw, qint64 min, qint64 max) const;

private:
    friend class TDataSet;

    void StoreRaw(const QVariant &raw);
    QVariant RawFromText(const QString &text) const;
    // The field's text (AsString) of a raw value of its column.
    QString TextOf(const QVariant &column) const;

    TDataSet *FDataSet = nullptr;
    QString FFieldName;
    QString FDisplayLabel;
    TFieldType FDataType;
    int FSize = 0;
    bool FRequired = false;
    bool FReadOnly = false;
    bool FVisible = true;
    int FDisplayWidth = 0;
    TProviderFlags FProviderFlags = pfInUpdate | pfInWhere;
    TAutoRefreshFlag FAutoGenerateValue = arNone;
    // Set by the data set when it binds the field to a record column.
    int FColumn = -1;
    bool FCoerce = false; // the column holds another family than the field's type
    bool FPersistent = false;
};
