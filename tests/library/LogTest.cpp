/*
 * Checks how TDtmGnLibre writes its error log to GN_DLOGE, both directly, where each line goes to
 * the table at once, and through a cache sent in batches. A test starts a log with iniciar, writes
 * lines, and then either reads the table back over a second connection or compares the statements
 * gathered in sent. Statements in the SQL Server and Oracle dialects mostly go to a recording
 * driver, which lets the tests check their exact text and order. The log must be started before
 * the switch to that driver, because the start looks up the program code in the real database
 * file.
 */
#include "library/UGnLibre.h"

#include "RecordingSqlDriver.h"
#include "tests/support/DemoDatabaseFolder.h"
#include "tests/support/QStringPrinter.h"

#include "platform/data/ADQuery.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Spelled as the program master holds it: a start with "vreinpay" leaves this form in gStCodProg.
const QString Programa = QStringLiteral("VReinpay");

// A log started on the demonstration database, as a calling program starts it.
class LogTest : public ::testing::Test
{
protected:
    LogTest()
    {
        database.SetDriverName(QStringLiteral("SQLite"));
        database.SetParamValue(QStringLiteral("Database"), folder.databaseFile());
        // Gathers the text of each statement the database reports. A test clears the list just
        // before the calls it wants to look at.
        database.SetStatementLog([this](const QString &statement) { sent.append(statement); });
    }
    // The failing prefix and Qt's list of named connections both outlive the fixture. Left as they
    // were, the prefix would make statements of the next test fail, and consulta would find the
    // old connection by name and read the file of a folder that is gone.
    ~LogTest() override
    {
        RecordingSqlDriver::failingPrefix().clear();
        // The argument false fetches the connection without opening it. If the test never read the
        // table, there is no such connection and both calls do nothing.
        QSqlDatabase::database(sonda, false).close();
        QSqlDatabase::removeDatabase(sonda);
    }

    // The test's own look at the database file.
    QSqlQuery consulta(const QString &select) const
    {
        // The connection is added on the first call and found by name afterwards. Being separate
        // from database, it sees only committed rows, which is why an empty result proves that a
        // batch was not yet stored.
        if (!QSqlDatabase::contains(sonda)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sonda);
            db.setDatabaseName(folder.databaseFile());
            db.open();
        }
        QSqlQuery query(QSqlDatabase::database(sonda));
        query.exec(select);
        return query;
    }

    // The fixed values are the ones the tests look for later: 3 in COD_EMPR, 77 in RMT_LOGP, 9 in
    // RMT_THRD and "ana" as the user.
    void iniciar(bool cache = false, const QString &programa = Programa)
    {
        if (cache)
            lib.InicLogCache(programa, 3, 77, &database, QStringLiteral("ana"), EncodeDate(2024, 5, 3), QString(), 9);
        else
            lib.InicLog(programa, 3, 77, &database, QStringLiteral("ana"), EncodeDate(2024, 5, 3), QString(), 9);
    }

    // From here on the statements go to a server of that dialect that does not run here.
    void dialecto(const QString &driver)
    {
        RecordingSqlDriver::registerDriver();
        // The connection is closed so that the next statement opens it anew through the recording
        // driver. The physical driver decides where statements go, while the driver name decides
        // the dialect they are written in.
        database.Close();
        database.SetPhysicalDriver(RecordingSqlDriver::name());
        database.SetDriverName(driver);
        // Drops what the start of the log sent, so that the first entry belongs to the log call
        // under test.
        sent.clear();
    }

    // Ordered by the row number, so index 0 is the line written first. The filter on log 77 keeps
    // rows of other logs in the demonstration data out of the counts.
    QStringList textos() const
    {
        QStringList result;
        QSqlQuery query = consulta(QStringLiteral("SELECT TXT_ERRO FROM GN_DLOGE WHERE RMT_LOGP = 77 ORDER BY RMT_ERRO"));
        while (query.next())
            result.append(query.value(0).toString());
        return result;
    }

    // The order of these members matters: they are destroyed from last to first, so lib goes
    // before the database it writes to, and the folder goes after the connection to its file.
    DemoDatabaseFolder folder;
    SDatabase database{nullptr};
    QStringList sent;
    TDtmGnLibre lib{nullptr};
    const QString sonda = QStringLiteral("log-test-probe");
};

TEST_F(LogTest, InicLogTakesTheMastersCodeKeepsAnEarlierUserAndEmptiesTheList)
{
    // A user set before the start wins over the "ana" passed to it.
    lib.gStCodUsua = QStringLiteral("PEDRO");
    // This first start and its one line give the list something to hold, so the count of zero
    // below shows that the second start emptied it.
    lib.InicLog();
    lib.GrabarLogQ2Cli(QStringLiteral("anterior"));
    lib.InicLog(QStringLiteral("vreinpay"), 3, 77, &database, QStringLiteral("ana"), 45000, QStringLiteral("x"), 9);
    EXPECT_EQ(lib.gStCodProg, QStringLiteral("VReinpay"));
    EXPECT_EQ(lib.gStCodUsua, QStringLiteral("PEDRO"));
    EXPECT_EQ(lib.gSmCodigoEmpresa, 3);
    EXPECT_EQ(lib.gInRmtLogP, 77);
    EXPECT_EQ(lib.gInRmtThrd, 9);
    EXPECT_EQ(lib.gDtFecProc, 45000);
    EXPECT_FALSE(lib.gBoIndErro);
    EXPECT_EQ(lib.CdsRptErrores->RecordCount(), 0);
    EXPECT_FALSE(lib.QryGnProgr->Active());
    EXPECT_EQ(lib.QryUpdGnDloge->Connection(), &database);
    EXPECT_EQ(lib.QryInsGnDlogeCache->Connection(), &database);
    EXPECT_EQ(lib.QryTemporal->Connection(), &database);
}

TEST_F(LogTest, InicLogRefusesACodeTheMasterLacksAndTakesTheProgramsNameWhenBlank)
{
    const QString mensaje = QStringLiteral(
        "Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el maestro de programas.");
    // Three blanks are refused like an unknown code. Only the empty text, tried further down,
    // stands for the program's own name.
    for (const QString &codigo : {QStringLiteral("NOEXISTE"), QStringLiteral("   ")}) {
        try {
            iniciar(false, codigo);
            FAIL() << codigo.toStdString();
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), mensaje);
        }
        // The lookup must be closed after a refusal too, since the same module starts again on the
        // next turn.
        EXPECT_FALSE(lib.QryGnProgr->Active());
    }
    // The test program's own name, without folder and ".exe", found in the master.
    const QString propio = QFileInfo(ExeName()).fileName();
    // Stored in upper case, so that the comparison below shows the code came from the master and
    // not straight from the file name.
    ASSERT_TRUE(folder.exec(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('%1')").arg(propio.toUpper())));
    iniciar(false, QString());
    EXPECT_EQ(lib.gStCodProg, propio.toUpper());
}

TEST_F(LogTest, DirectModeInsertsTheFirstLineAndUpdatesTheRowAfter)
{
    iniciar();
    const QString largo(2000, QLatin1Char('x'));
    lib.GrabarLog(QStringLiteral("007"), QStringLiteral("[ODBC]  ") + largo);
    EXPECT_TRUE(lib.gBoIndErro);
    QStringList guardados = textos();
    ASSERT_EQ(guardados.size(), 1);
    // The code "007" is written as the number 7 and the "[ODBC]" mark is removed, but the two
    // blanks after it stay and join the two that follow the code. The head is thus 8 + 4 = 12
    // characters, and 1012 of the 2000 letters fit within the 1024.
    EXPECT_EQ(guardados[0], (QStringLiteral("<b>7</b>    ") + largo).left(1024));

    // Here the update replaces the text (only SQL Server and Oracle append); the row is
    // the same, and the second line is not cut.
    const QString muyLargo(5000, QLatin1Char('y'));
    lib.GrabarLogQ2(muyLargo);
    guardados = textos();
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(guardados[0], muyLargo);
    // The other columns were filled by the insert of the first line and must come through the
    // update unchanged.
    QSqlQuery fila = consulta(QStringLiteral("SELECT ACT_USUA, ACT_ESTA, COD_EMPR, COD_USUA, COD_PROG, RMT_THRD FROM GN_DLOGE "
                             "WHERE RMT_LOGP = 77"));
    ASSERT_TRUE(fila.next());
    EXPECT_EQ(fila.value(0).toString(), QStringLiteral("ana"));
    EXPECT_EQ(fila.value(1).toString(), QStringLiteral("A"));
    EXPECT_EQ(fila.value(2).toInt(), 3);
    EXPECT_EQ(fila.value(3).toString(), QStringLiteral("ana"));
    EXPECT_EQ(fila.value(4).toString(), Programa);
    EXPECT_EQ(fila.value(5).toInt(), 9);
}

TEST_F(LogTest, DirectModeMatchesAUserStoredPaddedOrInAnotherCase)
{
    // The stored user has trailing blanks and both names differ in letter case from those of the
    // start. If the match failed, the second line would be inserted as a new row and the list
    // would hold two texts.
    ASSERT_TRUE(folder.exec(QStringLiteral(
        "INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
        "RMT_THRD, TXT_ERRO) VALUES ('ANA', '2024-05-03', 'A', 3, 77, 'ANA     ', 'vreinpay', '2024-05-03', 9, 'x')")));
    iniciar();
    lib.GrabarLogQ2(QStringLiteral("segunda"));
    EXPECT_EQ(textos(), QStringList{QStringLiteral("segunda")});
}

TEST_F(LogTest, DialectsReceiveTheirOwnConcatenationAndRowCountStatements)
{
    // The comparison is of whole statements, so blanks and line breaks count. The first place
    // takes what SQL Server puts before the new text, the second what Oracle puts there.
    const QString update = QStringLiteral(
        " UPDATE GN_DLOGE SET \n"
        " TXT_ERRO = %1 \n"
        "            %2 :PST_TXT_ERRO \n"
        " WHERE COD_EMPR = :PSM_COD_EMPR \n"
        "   AND RMT_LOGP = :PIN_RMT_LOGP \n"
        "   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) \n"
        "   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) \n"
        "   AND RMT_THRD = :PIN_RMT_THRD ");
    // The two places take the row number's column and its parameter, which must be filled together
    // or left empty together.
    const QString insert = QStringLiteral(
        " INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, \n"
        "                       COD_EMPR, RMT_LOGP, COD_USUA, \n"
        "                       COD_PROG, FEC_PROC, \n"
        "                       RMT_THRD, TXT_ERRO  \n"
        "%1) \n"
        " VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, \n"
        "         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, \n"
        "         :PST_COD_PROG, :PDT_FEC_PROC, \n"
        "         :PIN_RMT_THRD, :PST_TXT_ERRO  \n"
        "%2) ");
    const QString mssqlUpdate = update.arg(QStringLiteral("CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + "),
                                           QString());
    const QString mssqlInsert = insert.arg(QString(), QString());
    // The update goes first and the insert follows, as for the first line of a log. SQL Server
    // reports no count of changed rows while NOCOUNT is on, so it is turned off before the update
    // and on again at the end.
    const struct
    {
        const char *driver;
        QStringList statements;
    } casos[] = {
        {"mssql", {QStringLiteral("SET NOCOUNT OFF"), mssqlUpdate, mssqlInsert, QStringLiteral("SET NOCOUNT ON")}},
        {"ORA",
         {update.arg(QString(), QStringLiteral("TXT_ERRO || CHR(13)||CHR(10) || ")),
          insert.arg(QStringLiteral(", RMT_ERRO \n"), QStringLiteral(", :PIN_RMT_ERRO \n"))}},
        // The data-access layer expands fragments by its own reading of the name (letter
        // case ignored); the library writes the number only for "ORA" exactly.
        {"ora", {update.arg(QString(), QStringLiteral("TXT_ERRO || CHR(13)||CHR(10) || ")), insert.arg(QString(), QString())}},
    };
    for (const auto &c : casos) {
        iniciar();
        dialecto(QString::fromLatin1(c.driver));
        lib.GrabarLog(12, QStringLiteral("linea"));
        EXPECT_EQ(sent, c.statements) << c.driver;
        // Back on the database file for the next start.
        database.Close();
        database.SetPhysicalDriver(QString());
        database.SetDriverName(QStringLiteral("SQLite"));
    }
    // The text travels as a parameter value and not inside the statement; here it is the one left
    // by the last case.
    EXPECT_EQ(lib.QryUpdGnDloge->ParamByName(QStringLiteral("PST_TXT_ERRO")).AsString(),
              QStringLiteral("<b>12</b>  linea"));
}

TEST_F(LogTest, FailuresOnSqlServerKeepTheirPrefixRuleAndStillTurnRowCountsOff)
{
    // The refused texts are starts of statements, so the blank before UPDATE and INSERT belongs to
    // them. A failure of either gets the prefix, while a refused SET keeps its own message.
    const struct
    {
        const char *refused;
        const char *message;
    } casos[] = {
        {" UPDATE", "Error GrabarLog: "},
        {" INSERT", "Error GrabarLog: "},
        {"SET NOCOUNT OFF", ""},
    };
    for (const auto &c : casos) {
        iniciar();
        dialecto(QStringLiteral("MSSQL"));
        RecordingSqlDriver::failingPrefix() = QString::fromLatin1(c.refused);
        try {
            lib.GrabarLogQ2(QStringLiteral("linea"));
            FAIL() << c.refused;
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(error.Message().startsWith(QString::fromLatin1(c.message))) << error.Message().toStdString();
            // Without its first letter the prefix at the start no longer matches, so a match here
            // would mean that it was added twice.
            EXPECT_FALSE(error.Message().mid(1).contains(QStringLiteral("Error GrabarLog")));
        }
        // The session is reset after each failure, even when turning the counts on was itself
        // refused.
        EXPECT_EQ(sent.last(), QStringLiteral("SET NOCOUNT ON")) << c.refused;
        EXPECT_TRUE(lib.gBoIndErro);
        RecordingSqlDriver::failingPrefix().clear();
        database.Close();
        database.SetPhysicalDriver(QString());
        database.SetDriverName(QStringLiteral("SQLite"));
    }
}

TEST_F(LogTest, CacheModeOnSqlServerAlsoEndsWithRowCountsOff)
{
    iniciar(true);
    dialecto(QStringLiteral("MSSQL"));
    // The recording server answers the cache's select with no rows to read: the
    // opening fails without the direct mode's prefix, and the session is still reset.
    try {
        lib.GrabarLogQ2(QStringLiteral("linea"));
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_FALSE(error.Message().startsWith(QStringLiteral("Error GrabarLog")));
    }
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.first().startsWith(QStringLiteral("SELECT ACT_USUA")));
    EXPECT_EQ(sent.last(), QStringLiteral("SET NOCOUNT ON"));
    // The line that could not be stored leaves no pending row behind.
    EXPECT_EQ(lib.QryInsGnDlogeCache->ChangeCount(), 0);
}

TEST_F(LogTest, CacheSendsInBatchesOfFiftyAndKeepsFailedRowsPending)
{
    iniciar(true);
    // In cache mode each line becomes a row of its own. Forty-nine stay pending with nothing in
    // the table, and the fiftieth sends them all.
    for (int i = 1; i <= 49; ++i)
        lib.GrabarLog(i, QStringLiteral("linea %1").arg(i));
    EXPECT_EQ(lib.QryInsGnDlogeCache->ChangeCount(), 49);
    EXPECT_TRUE(textos().isEmpty());
    lib.GrabarLogQ2(QString(5000, QLatin1Char('z')));
    EXPECT_EQ(lib.QryInsGnDlogeCache->ChangeCount(), 0);
    QStringList guardados = textos();
    ASSERT_EQ(guardados.size(), 50);
    EXPECT_EQ(guardados[0], QStringLiteral("<b>1</b>  linea 1"));
    EXPECT_EQ(guardados[49].size(), 5000);

    // One refused row: the batch fails, nothing is committed, every later line tries
    // again; once the database takes it, each row is there once.
    ASSERT_TRUE(folder.exec(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON GN_DLOGE "
                                           "WHEN NEW.TXT_ERRO = 'rechazada' BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END")));
    // The tenth line is the one the trigger refuses. The fiftieth call raises and leaves 50
    // pending, and the next one adds its row, tries again and leaves 51: a batch is due from fifty
    // rows upwards, not at exactly fifty.
    for (int i = 1; i <= 49; ++i)
        lib.GrabarLogQ2(i == 10 ? QStringLiteral("rechazada") : QStringLiteral("b%1").arg(i));
    EXPECT_THROW(lib.GrabarLogQ2(QStringLiteral("b50")), EDatabaseError);
    EXPECT_EQ(lib.QryInsGnDlogeCache->ChangeCount(), 50);
    EXPECT_THROW(lib.GrabarLogQ2(QStringLiteral("b51")), EDatabaseError);
    EXPECT_EQ(lib.QryInsGnDlogeCache->ChangeCount(), 51);
    ASSERT_TRUE(folder.exec(QStringLiteral("DROP TRIGGER rechazo")));
    TDateTime fin = 0;
    // Closing the log sets the end time but sends nothing. The caller has to call AplicarLogCache
    // for the rows still pending.
    lib.CerrarLog(0, fin);
    EXPECT_GT(fin, 0);
    EXPECT_EQ(lib.QryInsGnDlogeCache->ChangeCount(), 51);
    lib.AplicarLogCache();
    EXPECT_EQ(lib.QryInsGnDlogeCache->ChangeCount(), 0);
    guardados = textos();
    // The 50 rows of the first batch and the 51 kept pending. A count of one for "b1" shows that
    // the two failed attempts left no copies.
    EXPECT_EQ(guardados.size(), 101);
    EXPECT_EQ(guardados.count(QStringLiteral("rechazada")), 1);
    EXPECT_EQ(guardados.count(QStringLiteral("b1")), 1);
    // Nothing pending: nothing is sent.
    sent.clear();
    lib.AplicarLogCache();
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(LogTest, CacheOnOracleWritesTheNumberItself)
{
    // Oracle's dialect is combined with the SQLite driver, so the statements are written for
    // Oracle but run on the database file.
    database.SetDriverName(QStringLiteral("ORA"));
    database.SetPhysicalDriver(QStringLiteral("QSQLITE"));
    iniciar(true);
    // With no automatic value and the field open to writing, the library itself can supply the
    // number.
    EXPECT_EQ(lib.QryInsGnDlogeCacheRMT_ERRO->AutoGenerateValue(), arNone);
    EXPECT_FALSE(lib.QryInsGnDlogeCacheRMT_ERRO->ReadOnly());
    lib.GrabarLogQ2(QStringLiteral("uno"));
    EXPECT_EQ(lib.QryInsGnDlogeCacheRMT_ERRO->AsInteger(), 0);
    sent.clear();
    lib.AplicarLogCache();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(QStringLiteral("RMT_ERRO"))) << sent[0].toStdString();
    // Any other name leaves the number to the database.
    TDtmGnLibre otro(nullptr);
    // Differs from "ORA" only in letter case, which is enough for the insert to leave the number
    // out. Log 78 keeps this second module's row apart from the first.
    database.SetDriverName(QStringLiteral("Ora"));
    otro.InicLogCache(Programa, 3, 78, &database, QStringLiteral("ana"), 45000, QString(), 9);
    EXPECT_EQ(otro.QryInsGnDlogeCacheRMT_ERRO->AutoGenerateValue(), arAutoInc);
    otro.GrabarLogQ2(QStringLiteral("dos"));
    sent.clear();
    otro.AplicarLogCache();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0].contains(QStringLiteral("RMT_ERRO"))) << sent[0].toStdString();
}

TEST_F(LogTest, GrabarTituloWritesToTheFileTheCallerOpened)
{
    EXPECT_THROW(lib.GrabarTitulo(QStringLiteral("sin abrir")), EInOutError);
    const QString nombre = folder.path() + QStringLiteral("/errores.txt");
    lib.gTxArcErro.AssignFile(nombre);
    lib.gTxArcErro.Rewrite();
    lib.GrabarTitulo(QStringLiteral("Título"));
    lib.GrabarTitulo(QString());
    lib.gTxArcErro.CloseFile();
    QFile archivo(nombre);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The file is read without text translation, so the bytes show as they are: one byte for the
    // accented letter, then a blank and a carriage return with line feed after each title. An
    // empty title still writes its blank and line end.
    EXPECT_EQ(archivo.readAll(), QByteArray("T\xEDtulo \r\n \r\n"));
    EXPECT_THROW(lib.GrabarTitulo(QStringLiteral("cerrado")), EInOutError);
}

} // namespace
