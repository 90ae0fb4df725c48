/*
 * Checks the servers' database and the connections to it against real files in a temporary folder.
 * ServerConnection hands out one QSqlDatabase per object and thread, and a missing file is built
 * with its demonstration rows on the way. The first tests look at those rows and run the programs'
 * own statements through run and count. The later ones cover files that can't be opened, several
 * creators at once, and the moment when a connection is closed, where promises and joins fix the
 * order of the threads.
 */
#include "servers/common/ServerConnection.h"
#include "servers/common/ServerDatabase.h"
#include "platform/data/SqlText.h"
#include "platform/rtl/SysUtils.h"

#include "tests/support/EmployeeLookup.h"
#include "tests/support/TempSettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Runs a statement with positional values; the error text when it fails.
QString run(QSqlDatabase database, const QString &statement, const QVariantList &values = {},
            QSqlQuery *result = nullptr)
{
    // ParsePlaceholders turns the named parameters into a form that takes its values by position,
    // so the list has to follow the order in which the placeholders stand in the text.
    QSqlQuery query(database);
    if (!query.prepare(ParsePlaceholders(statement).Text))
        return query.lastError().text();
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return query.lastError().text();
    // The query is handed over already executed and still in front of its first row, so the caller
    // starts with next().
    if (result)
        *result = std::move(query);
    return QString();
}

// Reads the first column of the first row, so it serves for a single number such as RMT_MAXI as
// well as for COUNT(*). A failed select is recorded as a test failure and the test goes on with 0;
// ASSERT can't be used in a function that returns a value.
int count(QSqlDatabase database, const QString &select)
{
    QSqlQuery query(database);
    EXPECT_TRUE(query.exec(select) && query.next()) << select.toStdString();
    return query.value(0).toInt();
}

class ServerDatabaseTest : public ::testing::Test
{
protected:
    // The folder has to stay above the connection: its path is needed to build the connection, and
    // in the reverse order of destruction the connection is closed while the folder still exists.
    TempSettingsFolder folder;
    ServerConnection connection{folder.databaseFile()};
};

TEST_F(ServerDatabaseTest, AMissingDatabaseIsCreatedWithTheDemonstrationRows)
{
    // By the time database() returns, the file has been built and filled.
    QSqlDatabase database = connection.database();
    EXPECT_TRUE(QFile::exists(folder.databaseFile()));
    const struct
    {
        // Names are in upper and lower case because the statements write them both ways and SQLite
        // treats them alike. The tables expected to hold no rows are listed too, since counting
        // one that does not exist would fail.
        const char *table;
        int rows;
    } tables[] = {
        {"GN_EMPRE", 2}, {"gn_paise", 3}, {"gn_divip", 11}, {"GN_PROGR", 5}, {"bi_emple", 7},
        {"nm_contr", 9}, {"nm_disrf", 9}, {"NM_SENRE", 7}, {"nm_tprot", 6}, {"nm_conce", 5},
        {"nm_tinde", 4}, {"nm_gprot", 3}, {"nm_pares", 2}, {"GN_LOGPR", 1}, {"GN_DLOGE", 2},
        {"GN_RGPRO", 0}, {"GN_DLOGF", 0}, {"GN_CORMT", 0},
    };
    for (const auto &t : tables)
        EXPECT_EQ(count(database, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.table)), t.rows) << t.table;

    // Write-ahead logging lets a reader and a writer work side by side, which the test with two
    // threads further down depends on.
    QSqlQuery mode(database);
    ASSERT_TRUE(mode.exec("PRAGMA journal_mode") && mode.next());
    EXPECT_EQ(mode.value(0).toString(), "wal");
}

TEST_F(ServerDatabaseTest, TheCompanyLogoIsAPicture)
{
    // The column has to come back as raw bytes that start with the PNG signature. Company 2 has no
    // logo, and that is a NULL rather than an empty picture.
    QSqlQuery query(connection.database());
    ASSERT_TRUE(query.exec("SELECT BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = 1") && query.next());
    EXPECT_TRUE(query.value(0).toByteArray().startsWith("\x89PNG\r\n\x1a\n"));
    ASSERT_TRUE(query.exec("SELECT BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = 2") && query.next());
    EXPECT_TRUE(query.value(0).isNull());
}

// The contract query exactly as the process form sends it, line by line.
QString contractQuery(int company, const QString &employee)
{
    // The company and the employee are written into the text, not bound. The five tables are
    // joined by equality, so a contract without its row in any of them drops out, as does one
    // whose ind_acti is 'I'. The columns ant_fij1 to ant_fij3 carry no table prefix, so the query
    // fails if a second table of the five gains a column of that name.
    const QStringList lines = {
        "select a.cod_empr, a.cod_empl, a.nom_empl",
        ", a.ape_empl, b.nro_cont, b.tip_cont, b.tip_remu",
        ", b.por_remu, b.man_turn, b.tip_sala",
        ", b.fec_cont, b.fec_ingr, b.fec_venc",
        ", b.ind_sind, b.cod_carg, b.cod_esca",
        ", b.ide_arbo, b.tip_rete, b.sue_basi",
        ", b.sue_ante, b.reg_cesa, b.fec_deja",
        ", b.con_fij1, b.con_fij2, b.con_fij3",
        ", b.fec_suel, b.fec_fij1, b.fec_fij2",
        ", b.fec_fij3, ant_fij1, ant_fij2, ant_fij3",
        ", b.cod_cenp, b.cod_ccos, b.cod_mdej",
        ", b.for_pago, b.cod_tnom, b.cod_gpro",
        ", b.cod_arbo, b.cod_niv1, b.cod_niv2",
        ", b.cod_niv3, b.cod_niv4, b.cod_niv5",
        ", b.cod_niv6, b.cod_niv7, b.rmt_nive",
        ", b.mar_tarj, b.fec_cesa, b.fec_vaca",
        ", b.fec_anti, b.ind_acti, b.fec_nomb, b.res_nomb",
        ", c.cal_norm, c.cod_pare, c.per_uno1",
        ", c.per_dos2, c.per_tres, c.per_cuat",
        ", c.per_cinc, c.pro_ret2, c.pro_cesa",
        ", c.pro_pri1, c.pro_pri2, d.num_peri, d.tip_pago, d.dia_toma",
        ", d.tip_ende, d.por_ende, d.val_ende",
        ", d.dia_peri, e.tip_dirf, e.fec_vige",
        ", e.val_dirf, e.ing_gra1, e.ing_gra2",
        ", e.por_sem1, e.por_sem2, e.dia_sem1",
        ", e.dia_sem2, c.pro_cesd, b.obs_erva",
        ", c.pro_adic, c.pro_parc",
        ", a.rut_resi, a.est_civi",
        ", d.cal_liqc, d.cal_liqi, d.cal_liqp, d.cal_liqv",
        ", b.tip_pens, c.por_inte, b.fec_pose, b.com_flex",
        ", b.cod_area, b.tip_cnfj, b.sus_patr ",
        ", a.cod_inte, e.man_depe, e.val_salu, e.vig_salu",
        ", b.rmt_plan",
        "       , b.reg_sala, b.fec_pose, b.res_pose",
        " from bi_emple a, nm_contr b, nm_gprot c, nm_pares d, nm_disrf e",
        " where a.cod_empr = b.cod_empr and",
        " a.cod_empl = b.cod_empl and",
        " b.ind_acti <> 'I' and",
        " b.cod_empr = c.cod_empr and",
        " b.cod_gpro = c.cod_gpro and",
        " c.cod_empr = d.cod_empr and",
        " c.cod_pare = d.cod_pare and",
        " b.cod_empr = e.cod_empr and",
        " b.cod_empl = e.cod_empl and",
        " b.nro_cont = e.nro_cont and",
        QStringLiteral(" b.cod_empr = %1 and").arg(company),
        " b.cod_empl = " + employee,
    };
    // Each line ends in CR LF, the last one included.
    return lines.join("\r\n") + "\r\n";
}

TEST_F(ServerDatabaseTest, TheContractQueryListsTheActiveContractsOfAnEmployee)
{
    const struct
    {
        int company;
        // Kept as text because some of these numbers do not fit a 32-bit int: 3012345678 is above
        // 2147483647.
        const char *employee;
        int contracts;
        // The query has no ORDER BY, so the contract expected first rests on the order in which
        // the database yields the rows; changing the demonstration rows or their keys can move it.
        const char *first;
    } cases[] = {
        {1, "79456123", 2, "000000000201"},     // two active contracts
        {1, "1020304050", 2, "000000000701"},   // the registered one first, the other rejected by the settlement
        {1, "3012345678", 1, "000000000101"},   // identification above 2^31
        {1, "5234567890", 0, nullptr},          // its only contract is inactive
        {2, "3012345678", 0, nullptr},          // another company's employee
        {2, "2750000001", 1, "000000000601"},
    };
    for (const auto &c : cases) {
        QSqlQuery rows;
        ASSERT_EQ(run(connection.database(), contractQuery(c.company, c.employee), {}, &rows), QString()) << c.employee;
        // The length of the select list, in which b.fec_pose stands twice and counts twice.
        ASSERT_EQ(rows.record().count(), 106);
        QStringList found;
        while (rows.next())
            found.append(rows.value("nro_cont").toString());
        EXPECT_EQ(found.size(), c.contracts) << c.employee;
        // A wrong number of rows above does not end the test, so an empty list has to be kept away
        // from first(). The pointer is null in the cases that expect no contract.
        if (c.first && !found.isEmpty()) {
            EXPECT_EQ(found.first(), c.first) << c.employee;
        }
    }
}

TEST_F(ServerDatabaseTest, TheSuiteStatementsRunUnchanged)
{
    const QVariant company = 1;
    const QVariant session = 77;
    // One text serves for the insert into GN_DLOGE and for the later update that compares FEC_PROC
    // with it; a different text would match no row.
    const QVariant now = QStringLiteral("2024-05-03T10:45:00.000");
    const struct
    {
        const char *statement;
        // In the order of the placeholders in the text, not of the columns in the table: the
        // update of GN_CORMT takes the new number 2 first, then the company and the table name.
        QVariantList values;
    } cases[] = {
        {" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
         {company, session, "ADMIN", "VREINPAY"}},
        {" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
         {company, session, "ADMIN", "VREINPAY"}},
        {" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ",
         {company, session, "admin", "VReinpay"}},
        {" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA,                        COD_EMPR, RMT_LOGP, COD_USUA,                        COD_PROG, FEC_PROC,                        RMT_THRD, TXT_ERRO  ) "
         " VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA,          :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA,          :PST_COD_PROG, :PDT_FEC_PROC,          :PIN_RMT_THRD, :PST_TXT_ERRO  ) ",
         {"ADMIN", now, "A", company, session, "ADMIN", "VReinpay", now, 5, "linea"}},
        {" UPDATE GN_DLOGE SET   TXT_ERRO =              :PST_TXT_ERRO  WHERE COD_EMPR = :PSM_COD_EMPR    AND RMT_LOGP = :PIN_RMT_LOGP    AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)    AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)    AND RMT_THRD = :PIN_RMT_THRD ",
         {"otra", company, session, "ADMIN", "VREINPAY", 5}},
        {"UPDATE GN_DLOGE\nSET\nTXT_ERRO = \n            :PST_TXT_ERRO\nWHERE (COD_EMPR = :PSM_COD_EMPR)\n  AND (RMT_LOGP = :PIN_RMT_LOGP)\n  AND (UPPER (COD_USUA) LIKE UPPER (:PST_COD_USUA))\n  AND (UPPER (COD_PROG) LIKE UPPER (:PST_COD_PROG))\n  AND (FEC_PROC = :PDT_FEC_PROC)\n  AND (RMT_THRD = :PIN_RMT_THRD)",
         {"x", company, session, "ADMIN", "VREINPAY", now, 5}},
        {"SELECT *\nFROM GN_DLOGE \nWHERE COD_EMPR = :PSM_COD_EMPR\n  AND RMT_LOGP = :PIN_RMT_LOGP\n  AND UPPER(LTRIM(RTRIM(COD_USUA))) = UPPER(RTRIM(LTRIM(:PST_COD_USUA)))\n  AND UPPER(LTRIM(RTRIM(COD_PROG))) = UPPER(RTRIM(LTRIM(:PST_COD_PROG)))\n  AND RMT_THRD = :PIN_RMT_THRD",
         {company, session, "ADMIN", "VREINPAY", 5}},
        {"SELECT ACT_USUA, ACT_HORA, ACT_ESTA,\nCOD_EMPR, RMT_LOGP, COD_USUA,\nCOD_PROG, FEC_PROC, RMT_ERRO,\nRMT_THRD, TXT_ERRO\nFROM GN_DLOGE\nWHERE 1 = 0", {}},
        {"SELECT COD_PROG\nFROM GN_PROGR\nWHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)", {"vreinpay"}},
        {"INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,                      FEC_PROC, RMT_FLAG, TXT_FLAG )               VALUES(:PSTACT_USUA, :PDTACT_HORA,                      :PSTACT_ESTA, :PSMCOD_EMPR,                      :PINRMT_LOGP,                                    :PSTCOD_USUA, :PSTCOD_PROG,                      :PDTFEC_PROC, :PINRMT_FLAG,                      :PSTTXT_FLAG ) ",
         {"ADMIN", now, "A", company, session, "ADMIN", "VReinpay", now, 1, "bandera"}},
        {" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ", {company, "gn_dlogf"}},
        {" SELECT MAX (RMT_FLAG) AS SECUENCIAL  FROM GN_DLOGF WHERE (COD_EMPR = :P_COD_EMPR) ", {company}},
        {" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) ", {company, "gn_dlogf", 1}},
        {" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ", {2, company, "GN_DLOGF"}},
        {"select * from gn_paise", {}},
        {"select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0", {}},
        {"select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0", {}},
        {"select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0", {}},
        {"select cod_prot, nom_prot\nfrom nm_tprot\nwhere cod_empr = :CODEMPR\nand tip_prot = 'P'", {company}},
        {"select cod_prot,nom_prot\nfrom nm_tprot\nwhere cod_empr =:cod_empr and\ncod_prot =:cod_prot and\ntip_prot ='P'", {company, 1}},
        {"select cod_conc, nom_conc\nfrom nm_conce\nwhere cod_empr =:pcodempr", {company}},
        {"select cod_prot, nom_prot\nfrom nm_tprot\nwhere cod_empr =1 and\ntip_prot ='P'", {}},
        {"select cod_conc, nom_conc\nfrom nm_conce\nwhere cod_empr =1", {}},
        {"select cod_tind, nom_tind\nfrom nm_tinde\nwhere cod_empr =1", {}},
        {"SELECT FEC_DEJA FROM NM_SENRE WHERE COD_EMPR = 1 AND NRO_CONT = :PSTNRO_CONT AND COD_EMPL = 3012345678", {"000000000101"}},
    };
    // The order of the cases counts, since later ones work on rows that earlier ones inserted. A
    // statement passes here when it runs without an error, even if it finds no row, so the effects
    // are checked afterwards.
    for (const auto &c : cases)
        EXPECT_EQ(run(connection.database(), c.statement, c.values), QString()) << c.statement;

    // The row was inserted with "linea", changed to "otra" and then to "x". Finding it with "x"
    // shows that the last update matched it, although the program was stored as VReinpay and sent
    // as VREINPAY.
    EXPECT_EQ(count(connection.database(), "SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = 77 AND TXT_ERRO = 'x'"), 1);
    // The name was sent as "gn_dlogf" and stored in upper case by the insert itself, which put 1
    // there before the update made it 2.
    EXPECT_EQ(count(connection.database(), "SELECT RMT_MAXI FROM GN_CORMT WHERE NOM_TABL = 'GN_DLOGF'"), 2);
}

TEST_F(ServerDatabaseTest, TheEmployeeLookupListsTheContractsRegisteredForReinstatement)
{
    // Wrapping the lookup in a select counts its rows whatever columns it has. For that its lines
    // have to form a single select without a closing semicolon.
    const QString lookup = employeeLookupLines().join("\r\n");
    EXPECT_EQ(count(connection.database(), "SELECT COUNT(*) FROM (" + lookup + ")"), 6);

    QSqlQuery rows;
    // The employee number is bound as a double and still has to find its row.
    ASSERT_EQ(run(connection.database(), "SELECT FEC_DEJA FROM NM_SENRE WHERE COD_EMPR = 1 AND NRO_CONT = ? AND COD_EMPL = ?",
                  {"000000000401", 1098765432.0}, &rows), QString());
    // The row has to be there with a NULL date; a missing row would mean something else, so the
    // two are checked apart.
    ASSERT_TRUE(rows.next());
    EXPECT_TRUE(rows.value(0).isNull());
}

TEST(ServerConnectionFailure, ADatabaseThatCannotBeOpenedNamesItsPath)
{
    TempSettingsFolder folder;
    // A plain file where the first path needs a folder makes everything below it unreachable.
    QFile blocker(folder.path() + "/archivo");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("no soy una carpeta");
    blocker.close();
    // 4096 bytes that lack the SQLite file header: the file exists and can be read, but it is no
    // database.
    QFile garbage(folder.path() + "/basura.db");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    // An empty file has lost what it held: it is never rebuilt with the demonstration rows.
    QFile empty(folder.path() + "/vacia.db");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    const QString paths[] = {folder.path() + "/archivo/reinpay.db", folder.path() + "/basura.db",
                             folder.path() + "/vacia.db"};
    for (const QString &path : paths) {
        // The constructor stands outside the try block because it must not raise: the file is
        // first opened by database(), and that is where the error has to come from.
        ServerConnection connection(path);
        try {
            connection.database();
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(error.Message().startsWith("No se pudo abrir la base de datos")) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
        }
    }
    // Failing to open a file must not change it, so neither file may have been replaced by a fresh
    // database.
    EXPECT_EQ(garbage.size(), 4096) << "a file that is no database stays untouched";
    EXPECT_EQ(empty.size(), 0) << "an empty file stays empty";
}

TEST(ServerDatabaseCreation, CreatorsRacingForOneFileBuildItOnce)
{
    TempSettingsFolder folder;
    // Each creator returns its error text, empty on success, so a failure in one thread shows up
    // in the comparison below instead of being thrown again by get().
    std::vector<std::future<QString>> creators;
    for (int i = 0; i < 4; ++i) {
        // launch::async puts each creator on a thread of its own; with the default policy they
        // could run one after the other inside get(), and nothing would race.
        creators.push_back(std::async(std::launch::async, [&folder] {
            try {
                ServerDatabase::ensureExists(folder.databaseFile());
                return QString();
            } catch (const Exception &error) {
                return error.Message();
            }
        }));
    }
    for (auto &creator : creators)
        EXPECT_EQ(creator.get(), QString());

    ServerConnection connection(folder.databaseFile());
    // Two companies, as after a single build; a second filling of the same file would show here.
    EXPECT_EQ(count(connection.database(), "SELECT COUNT(*) FROM GN_EMPRE"), 2);
    // The build may leave no file with this ending beside the database.
    EXPECT_FALSE(QFile::exists(folder.databaseFile() + ".nueva"));
}

// The worker's thread writes progress rows while the user-interface thread reads
// them: each thread has its own connection, a reader in the middle of its read does
// not keep the writer from committing, and it goes on seeing the rows as they stood
// when its read began.
TEST_F(ServerDatabaseTest, EachThreadHasItsOwnConnectionAndWritersDoNotWaitForReaders)
{
    // A QSqlDatabase belongs to the thread that opened it, so the writer below asks the shared
    // object for its own instead of using this one.
    QSqlDatabase reader = connection.database();
    ASSERT_EQ(run(reader, "INSERT INTO GN_RGPRO (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG, NRO_REGI) VALUES (1, 9, 'ADMIN', 'VREINPAY', 1)"), QString());

    ASSERT_TRUE(reader.transaction());
    // SQLite fixes what a transaction sees at its first read, not at its start. Without this count
    // the writer would commit first, and the read after it would already see 2.
    EXPECT_EQ(count(reader, "SELECT NRO_REGI FROM GN_RGPRO WHERE RMT_IPRO = 9"), 1);

    QString writerConnection;
    std::future<QString> written = std::async(std::launch::async, [&] {
        QSqlDatabase writer = connection.database();
        writerConnection = writer.connectionName();
        return run(writer, "UPDATE GN_RGPRO SET NRO_REGI = 2 WHERE RMT_IPRO = 9");
    });
    // get() waits for the writer, so its commit is over before the reader looks again and
    // writerConnection can be read without a lock. A writer held up by the open read would come
    // back with an error text here.
    EXPECT_EQ(written.get(), QString());

    // Still the old row, since the transaction keeps reading from its own moment; after the commit
    // a new read starts and finds 2.
    EXPECT_EQ(count(reader, "SELECT NRO_REGI FROM GN_RGPRO WHERE RMT_IPRO = 9"), 1);
    ASSERT_TRUE(reader.commit());
    EXPECT_EQ(count(reader, "SELECT NRO_REGI FROM GN_RGPRO WHERE RMT_IPRO = 9"), 2);
    EXPECT_NE(writerConnection, reader.connectionName());
}

TEST_F(ServerDatabaseTest, AThreadsConnectionGoesWithTheThread)
{
    QString name;
    // Only the name leaves the thread. A copy of the QSqlDatabase would keep a handle to a
    // connection that is to be closed with the thread.
    std::thread worker([&] { name = connection.database().connectionName(); });
    worker.join();
    // Proves that the worker did get a connection; without this, the check below could pass for a
    // name that was never set.
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST(ServerConnectionLifetime, ConnectionsGoWithTheirObject)
{
    TempSettingsFolder folder;
    QString name;
    {
        ServerConnection connection(folder.databaseFile());
        name = connection.database().connectionName();
        EXPECT_EQ(connection.database().connectionName(), name) << "one connection per object and thread";
        // The same file and the same thread, but another object: connections are not shared
        // between objects.
        ServerConnection other(folder.databaseFile());
        EXPECT_NE(other.database().connectionName(), name);
        EXPECT_TRUE(QSqlDatabase::contains(name));
    }
    // Closed by the end of the scope above, while the thread that used it lives on.
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST(ServerConnectionLifetime, AnObjectGoneOnAnotherThreadLeavesNoConnectionBehind)
{
    TempSettingsFolder folder;
    auto connection = std::make_unique<ServerConnection>(folder.databaseFile());
    QString name;
    // The promises set the order: the worker opens its connection, this thread destroys the
    // object, and the worker then uses another one. The worker does not touch the first object
    // after opened is set, so it can be destroyed meanwhile.
    std::promise<void> opened;
    std::promise<void> destroyed;
    std::promise<bool> keptAfterNextUse;
    std::thread worker([&] {
        name = connection->database().connectionName();
        opened.set_value();
        destroyed.get_future().wait();
        ServerConnection other(folder.databaseFile());
        // Asking for any connection on this thread is what clears out the one whose object is
        // gone.
        other.database();
        // The thread still lives: its next use, not its end, closed the connection.
        keptAfterNextUse.set_value(QSqlDatabase::contains(name));
    });
    opened.get_future().wait();
    connection.reset();
    // Qt allows a connection to be used only by the thread that made it, so destroying the object
    // here leaves the worker's one registered.
    EXPECT_TRUE(QSqlDatabase::contains(name)) << "the worker's connection is the worker's to close";
    destroyed.set_value();
    EXPECT_FALSE(keptAfterNextUse.get_future().get());
    worker.join();
}

} // namespace
