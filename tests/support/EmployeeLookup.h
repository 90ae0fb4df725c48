#pragma once

#include <QString>
#include <QStringList>

// The employee lookup of the process form, a line each: the contracts of company 1
// registered for reinstatement (five of them in the demonstration rows). Its column
// names stand in several of its tables.
inline QStringList employeeLookupLines()
{
    return {
        "SELECT C.NRO_CONT, C.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, B.COD_INTE",
        "  FROM NM_CONTR C, BI_EMPLE B, NM_SENRE S",
        " WHERE S.COD_EMPR = C.COD_EMPR AND",
        "       S.NRO_CONT = C.NRO_CONT AND",
        "       S.COD_EMPL = C.COD_EMPL AND",
        "       C.COD_EMPR = B.COD_EMPR AND",
        "       C.COD_EMPL = B.COD_EMPL AND",
        "       C.COD_EMPR = 1",
    };
}
