/*
 * Assembles a settlement request in three steps: the query text, the list of elements, and the
 * variant array handed to the worker. Positions carry the meaning, so the order of the elements
 * must not change.
 */
#pragma once

#include "tests/support/ContractQuery.h"

#include "platform/oleauto/Variant.h"
#include "platform/rtl/DateUtils.h"

#include <QList>
#include <QString>
#include <QStringList>

// A settlement request as the process form builds it: the contract query of the
// employee and the 32 values that follow it, each of its type.
inline QString contractQuery(int company, qint64 employee)
{
    QString text;
    for (const QString &line : contractQueryLines(company, QString::number(employee)))
        text += line + QStringLiteral("\r\n");
    // Every line ends in a line break, the last one too.
    return text;
}

inline QList<Variant> settlementElements(int company, qint64 employee, const QString &password, int session = 77)
{
    const TDateTime settlementDate = EncodeDate(2024, 3, 15);
    QList<Variant> e;
    // Thirteen elements, the query at index 0.
    e << Variant(contractQuery(company, employee)) << Variant(EncodeDate(2023, 8, 16)) << Variant(1)
      << Variant::FromDate(0.0) << Variant(10) << Variant(session) << Variant("REINPAY") << Variant("USR01")
      << Variant(password) << Variant("A") << Variant("SRVNOMINA") << Variant("DCOM") << Variant("10.0.0.7");
    // Nine options, all on, at indexes 13 to 21.
    for (int option = 0; option < 9; ++option)
        e << Variant(true);
    // Eleven more bring the total to 33.
    e << Variant(false) << Variant(1) << Variant(0) << Variant(false) << Variant(false) << Variant(false)
      << Variant(1) << Variant(0) << Variant(10) << Variant::FromDate(settlementDate) << Variant(QString());
    return e;
}

inline Variant settlementRequest(int company, qint64 employee, const QString &password, int session = 77)
{
    return Variant::VarArrayOf(settlementElements(company, employee, password, session));
}
