/*
 * Tests the library calls that delete a session's rows: LimpiarLogErrores clears GN_DLOGE and then
 * GN_LOGPR, and LimpiarRegistroProc clears GN_RGPRO. Each statement travels with its parameters in
 * one EjecutarSQL call, and a result code of 1 becomes an exception whose message names the step.
 * LimpiezaTest uses a connection that records the calls and plays back scripted answers, to check
 * statements, types and error handling. LimpiezaServidorTest runs the same calls against the
 * server on a demo database and counts the rows that remain.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"

#include "RecordingServer.h"
#include "tests/support/DemoDatabaseFolder.h"

#include "servers/common/ServerFaults.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString ServerName = QStringLiteral("VReinpay.VReinpayDmr");

// Compared with the sent text character by character, so the runs of blanks count. The statement
// trims and capitalizes both sides, so a stored 'ADMIN   ' matches 'admin'.
const QString BorrarDetalle = QStringLiteral(
    " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
    "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ");
const QString BorrarLog = QStringLiteral(
    " DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
    "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ");
// Unlike the two statements above, this one ignores case but does not trim, so trailing blanks
// take part in the comparison.
const QString BorrarRegistro = QStringLiteral(
    " DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND        "
    "(UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ");

// What one EjecutarSQL call carried: index, type code and value of each element.
void ExpectParameters(const RecordingServer::Call &call, const QString &statement, qint16 company, qint32 session,
                      const QString &user, const QString &program)
{
    EXPECT_EQ(call.method, "EjecutarSQL");
    // An ASSERT in this helper returns from the helper only, and the calling test goes on.
    ASSERT_EQ(call.args.size(), 3);
    const Variant &array = call.args[0];
    ASSERT_TRUE(array.IsArray());
    ASSERT_EQ(array.VarArrayLowBound(1), 0);
    // Five elements, 0 to 4: the statement first, then its parameters in the order in which they
    // appear in it.
    ASSERT_EQ(array.VarArrayHighBound(1), 4);
    const struct
    {
        quint16 type;
        Variant value;
    } expected[] = {
        {Variant::varOleStr, Variant(statement)},
        {Variant::varSmallint, Variant::FromSmallint(company)},
        {Variant::varInteger, Variant::FromInteger(session)},
        {Variant::varOleStr, Variant(user)},
        {Variant::varOleStr, Variant(program)},
    };
    for (int i = 0; i < 5; ++i) {
        // The values are compared as text, where a 7 looks the same in any integer type. The type
        // check is what tells the smallint company from the integer session.
        EXPECT_EQ(array[i].VarType(), expected[i].type) << "element " << i;
        EXPECT_EQ(VarToStr(array[i]), VarToStr(expected[i].value)) << "element " << i;
    }
    // The results go in unassigned, the error text empty.
    EXPECT_TRUE(call.args[1].IsEmpty());
    EXPECT_EQ(call.args[2].VarType(), Variant::varOleStr);
    EXPECT_EQ(VarToStr(call.args[2]), "");
}

class LimpiezaTest : public ::testing::Test
{
protected:
    TDtmGnLibre lib{nullptr};
    RecordingConnection connection;
};

TEST_F(LimpiezaTest, LogCleanUpSendsBothStatementsWithTrimmedUpperCaseCodes)
{
    // Both codes are trimmed at both ends and capitalized before they are sent: ' admin  ' arrives
    // as 'ADMIN'.
    lib.LimpiarLogErrores(&connection, 7, 123456, QStringLiteral(" admin  "), QStringLiteral("vReinpay "));
    const QList<RecordingServer::Call> &calls = connection.server->calls;
    ASSERT_EQ(calls.size(), 2);
    ExpectParameters(calls[0], BorrarDetalle, 7, 123456, "ADMIN", "VREINPAY");
    ExpectParameters(calls[1], BorrarLog, 7, 123456, "ADMIN", "VREINPAY");
}

TEST_F(LimpiezaTest, ProcessRegisterCleanUpSendsTheCodesUnchanged)
{
    // Negative numbers and outer blanks must arrive exactly as given, in contrast to the log
    // clean-up.
    lib.LimpiarRegistroProc(&connection, -2, -1, QStringLiteral("admin   "), QStringLiteral(" VReinpay"));
    ASSERT_EQ(connection.server->calls.size(), 1);
    ExpectParameters(connection.server->calls[0], BorrarRegistro, -2, -1, "admin   ", " VReinpay");
}

TEST_F(LimpiezaTest, OnlyResultCodeOneFailsAndStopsTheCleanUp)
{
    using Answer = RecordingServer::Answer;
    // The code is compared as a number, so the text '1' and the real 1.0 fail like the integer 1.
    // The values 0, 2, -1, null, unassigned and true count as success, even when an error text
    // comes with them.
    const struct
    {
        // One answer per call, in order. Rows with one answer and two calls rely on the recording
        // server answering the second call with a success.
        QList<Answer> answers;
        // One call means that the failing detail statement kept the log statement from being sent.
        int calls;
        // Empty when the row expects no error at all.
        std::optional<QString> message;
    } cases[] = {
        {{{Variant(1), "Tabla bloqueada", std::nullopt}}, 1, "Error al Borrar el Detalle del Log de Errores: Tabla bloqueada"},
        {{{Variant(1), "", std::nullopt}}, 1, "Error al Borrar el Detalle del Log de Errores: "},
        {{{Variant(0), "", std::nullopt}, {Variant(1), "sin permiso", std::nullopt}}, 2, "Error al Borrar el Log de Errores: sin permiso"},
        {{{Variant("1"), "texto", std::nullopt}}, 1, "Error al Borrar el Detalle del Log de Errores: texto"},
        {{{Variant(1.0), "real", std::nullopt}}, 1, "Error al Borrar el Detalle del Log de Errores: real"},
        {{{Variant(0), "aviso", std::nullopt}}, 2, std::nullopt},
        {{{Variant(2), "dos", std::nullopt}}, 2, std::nullopt},
        {{{Variant(-1), "menos uno", std::nullopt}}, 2, std::nullopt},
        {{{Variant::Null(), "", std::nullopt}}, 2, std::nullopt},
        {{{Variant(), "", std::nullopt}}, 2, std::nullopt},
        {{{Variant(true), "", std::nullopt}}, 2, std::nullopt},
    };
    for (const auto &c : cases) {
        // A fresh connection for each row, so that neither answers nor recorded calls carry over.
        RecordingConnection server;
        server.server->answers = c.answers;
        try {
            lib.LimpiarLogErrores(&server, 1, 1, "ADMIN", "VREINPAY");
            // The message is read only when this check fails, and then it is known to hold a
            // value.
            EXPECT_FALSE(c.message) << "no error for " << c.message->toStdString();
        } catch (const Exception &error) {
            ASSERT_TRUE(c.message) << error.Message().toStdString();
            EXPECT_EQ(error.Message(), *c.message);
        }
        // Placed after the catch so that the number of calls is checked whether or not an error
        // came.
        EXPECT_EQ(server.server->calls.size(), c.calls);
    }

    connection.server->answers = {{Variant(1), "falla", std::nullopt}};
    try {
        lib.LimpiarRegistroProc(&connection, 1, 1, "ADMIN", "VREINPAY");
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "Error al Borrar el Registro del Proceso: falla");
    }
}

TEST_F(LimpiezaTest, FailuresOfTheCallReachTheCallerUnchanged)
{
    // The third part makes the call itself throw. That message has to arrive without the 'Error al
    // Borrar' prefix, which belongs to result code 1.
    connection.server->answers = {{Variant(0), "", QStringLiteral("Servidor no disponible")}};
    try {
        lib.LimpiarLogErrores(&connection, 1, 1, "ADMIN", "VREINPAY");
        // Records the failure without leaving the test, so the cases below still run.
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "Servidor no disponible");
    }

    // A result of a type that does not compare with a number.
    RecordingConnection wrongType;
    // Text that is no number cannot be compared with 1, so the error comes from the comparison and
    // not from the server's answer.
    wrongType.server->answers = {{Variant("uno"), "", std::nullopt}};
    EXPECT_THROW(lib.LimpiarLogErrores(&wrongType, 1, 1, "ADMIN", "VREINPAY"), EVariantError);

    EXPECT_THROW(lib.LimpiarLogErrores(nullptr, 1, 1, "ADMIN", "VREINPAY"), Exception);
    EXPECT_THROW(lib.LimpiarRegistroProc(nullptr, 1, 1, "ADMIN", "VREINPAY"), Exception);
}

// Through the module's own application server, as the process form reaches it.
class LimpiezaServidorTest : public ::testing::Test
{
protected:
    LimpiezaServidorTest()
    {
        connection.SetServerNameProperty(ServerName);
        connection.Open();
        // Rows of the session (codes blank-padded) and of others that must stay.
        folder.exec("DELETE FROM GN_DLOGE");
        folder.exec("DELETE FROM GN_LOGPR");
        // Company, session and user. Only the first two rows belong to company 1, session 77 and
        // user ADMIN; each of the others differs in one of the three.
        const char *rows[][3] = {
            {"1", "77", "ADMIN   "}, {"1", "77", "admin"}, {"1", "78", "ADMIN   "}, {"2", "77", "ADMIN   "},
            {"1", "77", "OTRO    "},
        };
        for (const auto &row : rows) {
            folder.exec(QStringLiteral("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, "
                                       "COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) VALUES ('ADMIN', "
                                       "'2024-01-15T10:00:00.000', 'A', %1, %2, '%3', 'VREINPAY', "
                                       "'2024-01-15T00:00:00.000', 0, 'x')")
                            .arg(row[0], row[1], row[2]));
        }
        folder.exec("INSERT INTO GN_LOGPR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) "
                    "VALUES ('ADMIN', '2024-01-15T10:00:00.000', 'A', 1, 77, 'ADMIN   ', 'VREINPAY')");
    }
    // Removes the scripted fault, which is not tied to the fixture and would otherwise reach later
    // tests.
    ~LimpiezaServidorTest() override { ServerFaults::clearAll(); }

    int count(const char *table) const
    {
        return folder.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    // Declared first so that it is created before the connection and destroyed after it.
    TComApartment apartment;
    DemoDatabaseFolder folder;
    SDCOMConnection connection{nullptr};
    TDtmGnLibre lib{nullptr};
};

TEST_F(LimpiezaServidorTest, DeletesTheSessionRowsOfUserAndProgramInAnyCase)
{
    ASSERT_EQ(count("GN_DLOGE"), 5);
    lib.LimpiarLogErrores(&connection, 1, 77, QStringLiteral("admin "), QStringLiteral("VReinpay"));
    // Of five rows 'ADMIN   ' and 'admin' go, since padding and case are ignored. The rows of
    // session 78, company 2 and OTRO stay.
    EXPECT_EQ(count("GN_DLOGE"), 3);
    EXPECT_EQ(count("GN_LOGPR"), 0);
    EXPECT_EQ(folder.value("SELECT COUNT(*) FROM GN_DLOGE WHERE COD_USUA = 'OTRO    '").toInt(), 1);

    // Nothing left to delete: still a success.
    lib.LimpiarLogErrores(&connection, 1, 77, QStringLiteral("ADMIN"), QStringLiteral("VREINPAY"));
    EXPECT_EQ(count("GN_DLOGE"), 3);
}

TEST_F(LimpiezaServidorTest, AFailingFirstStatementLeavesTheLogUntouched)
{
    // The fault is set for the method and so would hit either statement. The message below shows
    // that the detail statement met it first.
    ServerFaults::set(ServerName, "EjecutarSQL", ServerFault{1, QStringLiteral("bloqueo de tabla"), {}, 0, false});
    try {
        lib.LimpiarLogErrores(&connection, 1, 77, "ADMIN", "VREINPAY");
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "Error al Borrar el Detalle del Log de Errores: bloqueo de tabla");
    }
    EXPECT_EQ(count("GN_DLOGE"), 5);
    EXPECT_EQ(count("GN_LOGPR"), 1);
}

TEST_F(LimpiezaServidorTest, ProcessRegisterRowsMatchTrailingBlanksIncluded)
{
    // The two rows differ only in the blanks after the user code, so the count shows whether
    // blanks matter.
    folder.exec("INSERT INTO GN_RGPRO (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG) VALUES (1, 77, 'ADMIN   ', 'VREINPAY')");
    folder.exec("INSERT INTO GN_RGPRO (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG) VALUES (1, 77, 'ADMIN', 'VREINPAY')");
    // The fixture does not empty this table, so the test compares with the count taken beforehand
    // instead of a fixed number.
    const int before = count("GN_RGPRO");
    lib.LimpiarRegistroProc(&connection, 1, 77, QStringLiteral("admin"), QStringLiteral("vreinpay"));
    EXPECT_EQ(count("GN_RGPRO"), before - 1);
    // The padded row survives: 'admin' matches 'ADMIN' in any case, but not with trailing blanks.
    EXPECT_EQ(folder.value("SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = 77 AND COD_USUA = 'ADMIN   '").toInt(), 1);
}

} // namespace
