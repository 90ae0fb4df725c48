#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Params.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <vector>

class TADConnection;

// A query of the data-access library on a database connection: SQL lines with named
// parameters (":NAME"; the parameter list follows the lines, keeping the values of the
// names that stay), Open for a select (all rows are fetched), ExecSQL for any other
// statement. The connection connects when a statement needs it.
//
// Posted changes go to the table the query reads ("FROM name", or UpdateTableName):
// at once, or with CachedUpdates on, into a change log that ApplyUpdates sends in
// order and CommitUpdates empties. Fields whose AutoGenerateValue is arAutoInc or
// whose ProviderFlags lack pfInUpdate are not written; updates and deletes find their
// row by the pfInKey fields (by every pfInWhere field when there is no key).
class PLATFORM_API TADQuery : public TDataSet
{
public:
    explicit TADQuery(TComponent *owner);
    ~TADQuery() override;

    TADConnection *Connection() const { return FConnection; }
    // Not owned. Binding another connection closes an open query.
    void SetConnection(TADConnection *connection);

    TStringList &SQL() { return FSQL; }
    const TStringList &SQL() const { return FSQL; }
    TParams &Params();
    TParam &ParamByName(const QString &name) { return Params().ParamByName(name); }

    void ExecSQL();
    int RowsAffected() const { return FRowsAffected; }

    const QString &UpdateTableName() const { return FUpdateTableName; }
    void SetUpdateTableName(const QString &name) { FUpdateTableName = name; }

    bool CachedUpdates() const { return FCachedUpdates; }
    // Turning it off with changes still in the log raises EDatabaseError.
    void SetCachedUpdates(bool value);
    // Changes in the log, sent or not, until CommitUpdates.
    int ChangeCount() const { return int(FChanges.size()); }
    // Sends the changes not yet sent, in order; stops once more than maxErrors failed
    // (-1: no limit). A change that failed stays unsent for the next call; one that was
    // sent is never sent again. Returns the number of failures.
    int ApplyUpdates(int maxErrors = -1);
    // The message of the first change that failed in the last ApplyUpdates; empty when
    // none failed.
    const QString &ApplyError() const { return FApplyError; }
    // Empties the change log.
    void CommitUpdates() { FChanges.clear(); }

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    void InternalPost(TRecord &record, bool inserting, int recordIndex) override;
    void InternalDelete(int recordIndex) override;

private:
    enum class TChangeKind { Insert, Modify, Delete };
    struct TChange
    {
        TChangeKind kind;
        TRecord oldValues;
        TRecord newValues;
        bool sent = false;
    };

    QString StatementText() const;
    TADConnection &CheckConnection() const;
    QString TableName() const;
    void SendChange(const TChange &change);

    TADConnection *FConnection = nullptr;
    TStringList FSQL;
    TStringList FParamsSeen;
    TParams FParams;
    int FRowsAffected = -1;
    QString FUpdateTableName;
    bool FCachedUpdates = false;
    std::vector<TChange> FChanges;
    QString FApplyError;
};
