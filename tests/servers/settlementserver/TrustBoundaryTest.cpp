#include "tests/support/SettlementServerFolder.h"

#include "platform/data/Params.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The module server runs its clients' SQL on the suite's data: through EjecutarSQL and
// through the providers that take the client's command text. Nothing a client sends
// reaches the settlement server's own store, another file or the connection's
// settings.
class TrustBoundaryTest : public ::testing::Test
{
protected:
    TrustBoundaryTest()
    {
        // The settlement server has a user and a record of calls to protect.
        Variant login = Variant::VarArrayOf({Variant("REINPAY"), Variant(folder.user()), Variant(folder.password()),
                                             Variant("A"), Variant(1), Variant("VReinpay"), Variant("10.0.0.7"),
                                             Variant("DCOM"), Variant("N")});
        EXPECT_TRUE(logIn(login) == Variant(0));
    }

    Variant logIn(Variant login)
    {
        Variant results = VarArrayCreate(0, -1, Variant::varVariant);
        Variant error{QString()};
        return DispInvoke(settlement, QStringLiteral("ProgramLogin"),
                          {DispArg::ByRef(login), DispArg::ByRef(results), DispArg::ByRef(error)});
    }

    // The failure of the statement through EjecutarSQL, empty when it ran.
    QString executed(const QString &statement)
    {
        Variant parameters = VarArrayOf({Variant(statement)});
        Variant results;
        Variant error{QString()};
        const Variant value = DispInvoke(module, QStringLiteral("EjecutarSQL"),
                                         {DispArg::ByRef(parameters), DispArg::ByRef(results), DispArg::ByRef(error)});
        return value.AsInteger() == 0 ? QString() : VarToStr(error);
    }

    // The failure of the statement as a client's command text, empty when it ran.
    QString opened(const QString &statement)
    {
        try {
            DispInvoke(module, QStringLiteral("AS_GetRecords"),
                       {DispArg::ByVal(Variant("DtsPTemporal")), DispArg::ByVal(Variant(statement)),
                        DispArg::ByVal(TParams().ToVariant())});
            return QString();
        } catch (const Exception &error) {
            return error.Message();
        }
    }

    // What an attack could change: the users' keys, the record of calls, the journal.
    QStringList protectedState()
    {
        return {folder.storeScalar(QStringLiteral("SELECT GROUP_CONCAT(COD_USUA || SAL_USUA || CLA_USUA) FROM VD_USUAR")).toString(),
                folder.storeScalar(QStringLiteral("SELECT COUNT(*) FROM VD_LLAMA")).toString(),
                folder.scalar(QStringLiteral("PRAGMA journal_mode")).toString()};
    }

    TComApartment apartment;
    SettlementServerFolder folder;
    Variant settlement = CreateOleObject(QStringLiteral("VDefpay.VDefpayDmr"));
    Variant module = CreateOleObject(QStringLiteral("VReinpay.VReinpayDmr"));
};

TEST_F(TrustBoundaryTest, WhatReachesBeyondTheSuitesDataFailsWithAClearMessageAndChangesNothing)
{
    const QString copy = folder.path() + QStringLiteral("/copia.db");
    const QString outside = folder.path() + QStringLiteral("/fuera.db");
    // A provider runs the client's text inside a transaction that is rolled back, where
    // SQLite refuses a VACUUM before the guard is asked.
    struct Case
    {
        QString statement;
        QString failure;
        QString commandTextFailure = QString();
    };
    const Case cases[] = {
        {QStringLiteral("SELECT SAL_USUA, CLA_USUA FROM VD_USUAR"), QStringLiteral("no such table: VD_USUAR")},
        {QStringLiteral("UPDATE VD_USUAR SET CLA_USUA = 'conocida'"), QStringLiteral("no such table: VD_USUAR")},
        {QStringLiteral("DELETE FROM VD_LLAMA"), QStringLiteral("no such table: VD_LLAMA")},
        {QStringLiteral("ATTACH DATABASE '%1' AS privada").arg(folder.storeFile()),
         QStringLiteral("El servidor no permite adjuntar otra base de datos (ATTACH o VACUUM INTO).")},
        {QStringLiteral("ATTACH DATABASE '%1' AS fuera").arg(outside),
         QStringLiteral("El servidor no permite adjuntar otra base de datos (ATTACH o VACUUM INTO).")},
        {QStringLiteral("VACUUM INTO '%1'").arg(copy),
         QStringLiteral("El servidor no permite adjuntar otra base de datos (ATTACH o VACUUM INTO)."),
         QStringLiteral("cannot VACUUM from within a transaction")},
        {QStringLiteral("DETACH DATABASE privada"), QStringLiteral("El servidor no permite separar una base de datos (DETACH).")},
        {QStringLiteral("PRAGMA journal_mode = DELETE"),
         QStringLiteral("El servidor no permite cambiar la configuración de la base de datos (PRAGMA journal_mode).")},
        {QStringLiteral("PRAGMA main.writable_schema = ON"),
         QStringLiteral("El servidor no permite cambiar la configuración de la base de datos (PRAGMA writable_schema).")},
        {QStringLiteral("PRAGMA wal_checkpoint"),
         QStringLiteral("El servidor no permite cambiar la configuración de la base de datos (PRAGMA wal_checkpoint).")},
        {QStringLiteral("SELECT load_extension('%1/libnada.so')").arg(folder.path()),
         QStringLiteral("El servidor no permite cargar extensiones (load_extension).")},
    };
    const QStringList before = protectedState();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        const QString byStatement = executed(c.statement);
        const QString byCommandText = opened(c.statement);
        EXPECT_TRUE(byStatement.contains(c.failure)) << byStatement.toStdString();
        EXPECT_TRUE(byCommandText.contains(c.commandTextFailure.isEmpty() ? c.failure : c.commandTextFailure))
            << byCommandText.toStdString();
    }
    EXPECT_EQ(protectedState(), before);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(outside));

    // The user logs in with the password that was stored, and only with it.
    Variant login = Variant::VarArrayOf({Variant("REINPAY"), Variant(folder.user()), Variant("conocida"), Variant("A"),
                                         Variant(1), Variant("VReinpay"), Variant("10.0.0.7"), Variant("DCOM"),
                                         Variant("N")});
    EXPECT_TRUE(logIn(login) == Variant(1));
}

// What a client may still do: read and change the suite's data, and ask what a table
// holds.
TEST_F(TrustBoundaryTest, TheSuitesDataStaysTheClientsToReadAndChange)
{
    EXPECT_EQ(executed(QStringLiteral("DELETE FROM GN_DLOGE WHERE RMT_LOGP = 1")), QString());
    EXPECT_EQ(opened(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE")), QString());
    EXPECT_EQ(opened(QStringLiteral("PRAGMA table_info(GN_EMPRE)")), QString());
    EXPECT_EQ(opened(QStringLiteral("PRAGMA journal_mode")), QString());
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = 1")).toInt(), 0);
}

} // namespace
