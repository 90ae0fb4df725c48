#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QVariant>

// What the report engine reads a data set through: the report's expressions name it
// by its user name ("CdsRptErrores"."TXT_ERRO") and a data band walks its rows. The
// engine never opens or closes the data set behind an adapter; it only moves it.
class PLATFORM_API TfrxDataSet
{
public:
    explicit TfrxDataSet(const QString &userName);
    virtual ~TfrxDataSet();

    TfrxDataSet(const TfrxDataSet &) = delete;
    TfrxDataSet &operator=(const TfrxDataSet &) = delete;

    const QString &UserName() const { return FUserName; }
    void SetUserName(const QString &userName) { FUserName = userName; }

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual int RecordCount() const = 0;

    virtual bool HasField(const QString &fieldName) const = 0;
    // The current row's value; an invalid QVariant when the data set is past its end.
    virtual QVariant Value(const QString &fieldName) const = 0;
    // The value as a text box prints it; adapters may format dates or numbers their way.
    virtual QString DisplayText(const QString &fieldName) const;

private:
    QString FUserName;
};
