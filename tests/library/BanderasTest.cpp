/*
 * Checks the numbered flags of TDtmGnLibre against a demonstration SQLite database. GenerarRMT
 * draws the next number for a company, table and column and keeps it in GN_CORMT; InicBanderas
 * starts a run, GenerarBandera writes a line to the run's file and a numbered row to GN_DLOGF, and
 * CerrarBanderas ends the run. A flag therefore needs a started run and an open file. The library
 * works on its own connection, while caller stands for the connection of the program that uses it.
 */
#include "library/UGnLibre.h"

#include "tests/support/DemoDatabaseFolder.h"
#include "tests/support/QStringPrinter.h"

#include "platform/data/ADQuery.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The library's own connection goes to the demonstration database by the deployment
// settings, as a process of the suite would set them.
class BanderasTest : public ::testing::Test
{
protected:
    // The variables are set before the library object exists. That is why lib is a pointer filled
    // in here: a plain member would be built before this body runs.
    BanderasTest()
    {
        qputenv("REINPAY_GNLIBRE_DRIVER", "SQLite");
        qputenv("REINPAY_GNLIBRE_DATABASE", folder.databaseFile().toUtf8());
        lib = std::make_unique<TDtmGnLibre>(nullptr);
        caller.SetDriverName(QStringLiteral("SQLite"));
        caller.SetParamValue(QStringLiteral("Database"), folder.databaseFile());
    }
    // The library goes first, while its settings still stand. The variables belong to the whole
    // process, so leaving them set would reach the tests that follow.
    ~BanderasTest() override
    {
        lib.reset();
        qunsetenv("REINPAY_GNLIBRE_DRIVER");
        qunsetenv("REINPAY_GNLIBRE_DATABASE");
    }

    // GenerarRMT takes a single array, in the order company, table, column. The company is a
    // Variant so that tests can pass it as a number or as text.
    qint32 numero(const Variant &empresa, const char *tabla, const char *columna)
    {
        return lib->GenerarRMT(Variant::VarArrayOf({empresa, Variant(tabla), Variant(columna)}));
    }

    // Reads through the folder's own helper and not through lib, so it sees what the library has
    // really stored.
    QVariant valor(const QString &select) const { return folder.value(select); }

    DemoDatabaseFolder folder;
    SDatabase caller{nullptr};
    std::unique_ptr<TDtmGnLibre> lib;
};

// The rule under test: the next number is one more than the larger of the stored counter and the
// column's highest value for that company, and the counter is then set to it.
TEST_F(BanderasTest, GenerarRMTReconcilesTheCounterWithTheColumnsHighestNumber)
{
    // No counter and no rows of the company: 1, and a counter under the upper-cased name.
    EXPECT_EQ(numero(41, "gn_dlogf", "RMT_FLAG"), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 41 AND NOM_TABL = 'GN_DLOGF'")), 1);
    // No row was added to GN_DLOGF in between, so the 2 comes from the counter alone. The company
    // as text and the table name in capitals lead to the same counter.
    EXPECT_EQ(numero(QStringLiteral("41"), "GN_DLOGF", "RMT_FLAG"), 2);

    // Adds one row whose RMT_FLAG is the given number; the other values are only filling. An
    // ASSERT in here leaves the lambda and not the test.
    const auto fila = [this](int empresa, int flag) {
        ASSERT_TRUE(folder.exec(QStringLiteral("INSERT INTO GN_DLOGF (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, "
                                               "RMT_LOGP, COD_USUA, COD_PROG, RMT_FLAG) VALUES ('A', '2024-01-01', "
                                               "'A', %1, 1, 'A', 'P', %2)")
                                    .arg(empresa)
                                    .arg(flag)));
    };
    // Company 42 has counter 10 and highest row 25, which gives 26; company 43 has 30 against 25,
    // which gives 31. Company 45 stores its table name in mixed case and must still be found, and
    // without rows its counter 5 simply gives 6.
    const struct
    {
        int empresa;
        const char *contador; // RMT_MAXI stored, nullptr: no counter row
        const char *nombre;   // NOM_TABL stored
        int maximo;           // the company's highest RMT_FLAG, 0: no rows
        int esperado;
    } casos[] = {
        {42, "10", "GN_DLOGF", 25, 26},
        {43, "30", "GN_DLOGF", 25, 31},
        {44, "25", "GN_DLOGF", 25, 26},
        {45, "5", "gn_DlogF", 0, 6},
        // A counter row without a number counts from the column and is the one updated.
        {46, "NULL", "GN_DLOGF", 7, 8},
    };
    for (const auto &c : casos) {
        if (c.contador) {
            ASSERT_TRUE(folder.exec(QStringLiteral("INSERT INTO GN_CORMT VALUES (%1, '%2', %3)")
                                        .arg(c.empresa)
                                        .arg(QString::fromLatin1(c.nombre), QString::fromLatin1(c.contador))));
        }
        if (c.maximo)
            fila(c.empresa, c.maximo);
        EXPECT_EQ(numero(c.empresa, "GN_DLOGF", "RMT_FLAG"), c.esperado) << c.empresa;
        // Exactly one row: the stored counter was updated and no second one added beside it.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM GN_CORMT WHERE COD_EMPR = %1").arg(c.empresa)), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = %1").arg(c.empresa)), c.esperado);
    }
    // A company beyond 16 bits is cut to its low 16 bits, taken as signed.
    EXPECT_EQ(numero(65536 + 42, "GN_DLOGF", "RMT_FLAG"), 27);
    // A qualified name is a name, with a counter of its own.
    EXPECT_EQ(numero(42, "main.GN_DLOGF", "RMT_FLAG"), 26);
    // The new counter starts from the column's highest value, 25, and so reaches 26, while the one
    // under the plain name already stands at 27.
    EXPECT_EQ(valor(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 42 AND NOM_TABL = 'MAIN.GN_DLOGF'")),
              26);
}

// Table and column names cannot be bound as parameters, so they become part of the SQL text and
// have to be checked beforehand. A dot may join two names, as main.GN_DLOGF shows, but neither
// part may be empty.
TEST_F(BanderasTest, GenerarRMTTakesOnlyPlainIdentifiersIntoItsStatement)
{
    // Each entry breaks the form in its own way, such as a second statement, a comment, a leading
    // digit, an empty part, brackets, a quote or blanks. The loop tries each as table and as
    // column.
    const char *nombres[] = {"GN_DLOGF; DELETE FROM GN_CORMT", "GN_DLOGF --", "1TABLA", "", "a..b", "a.", "[x]",
                             "t\"x", "tabla con blanco"};
    for (const char *nombre : nombres) {
        EXPECT_THROW(numero(47, nombre, "RMT_FLAG"), Exception) << nombre;
        EXPECT_THROW(numero(47, "GN_DLOGF", nombre), Exception) << nombre;
    }
    try {
        numero(47, "GN_DLOGF;", "RMT_FLAG");
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("El nombre 'GN_DLOGF;' no es un nombre de tabla o columna válido para el consecutivo."));
    }
    // The refused calls have left no counter for the company.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM GN_CORMT WHERE COD_EMPR = 47")), 0);
    // A statement the database rejects leaves no transaction behind: the next call works.
    EXPECT_THROW(numero(47, "NO_EXISTE", "RMT_FLAG"), EDatabaseError);
    // A transaction left open here would get in the way of the next call on the same connection.
    EXPECT_FALSE(lib->DBGnLibre->InTransaction());
    EXPECT_EQ(numero(47, "GN_DLOGF", "RMT_FLAG"), 1);
}

// Starts the same tool eight times on one counter, each drawing 200 numbers for company 48 and
// printing one per line.
TEST_F(BanderasTest, GenerarRMTFromEightProcessesNeverDrawsANumberTwice)
{
    constexpr int Procesos = 8;
    constexpr int Numeros = 200;
    // The tool is expected beside the test program, so it must be built with it.
    const QString herramienta = QCoreApplication::applicationDirPath() + QStringLiteral("/gnlibre_rmt_tool");
    ASSERT_TRUE(QFileInfo::exists(herramienta));
    // As the suite's servers run it: readers never wait for the writer.
    ASSERT_TRUE(folder.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("REINPAY_GNLIBRE_DRIVER"), QStringLiteral("SQLite"));
    entorno.insert(QStringLiteral("REINPAY_GNLIBRE_DATABASE"), folder.databaseFile());
    // Owned here, so if an ASSERT ends the test early the destructors stop the processes that are
    // still running.
    std::vector<std::unique_ptr<QProcess>> procesos;
    // All the processes start before the first is waited for; waiting inside this loop would run
    // them one after another and test no competition.
    for (int i = 0; i < Procesos; ++i) {
        auto proceso = std::make_unique<QProcess>();
        proceso->setProcessEnvironment(entorno);
        proceso->start(herramienta, {QString::number(Numeros), QStringLiteral("48"), QStringLiteral("GN_DLOGF"),
                                     QStringLiteral("RMT_FLAG")});
        procesos.push_back(std::move(proceso));
    }
    QSet<int> vistos;
    int total = 0;
    for (auto &proceso : procesos) {
        ASSERT_TRUE(proceso->waitForFinished(120000));
        EXPECT_EQ(proceso->exitCode(), 0) << proceso->readAllStandardError().toStdString();
        for (const QByteArray &linea : proceso->readAllStandardOutput().split('\n')) {
            // The text after the last line break is an empty piece, which would otherwise count as
            // the number 0.
            if (linea.isEmpty())
                continue;
            vistos.insert(linea.toInt());
            ++total;
        }
    }
    // Total counts lines and the set counts different numbers, so both being 1600 means no number
    // was drawn twice. With 1600 also the highest, no number was left out.
    EXPECT_EQ(total, Procesos * Numeros);
    EXPECT_EQ(vistos.size(), Procesos * Numeros);
    EXPECT_EQ(*std::max_element(vistos.begin(), vistos.end()), Procesos * Numeros);
    EXPECT_EQ(valor(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 48")), Procesos * Numeros);
}

TEST_F(BanderasTest, FlagsGoToTheFileAndToNumberedRows)
{
    // The company and program code are set before InicBanderas, which takes the company into
    // gDataIB and keeps a program code that is already there.
    lib->gSmCodigoEmpresa = 49;
    lib->gInRmtLogP = 500;
    lib->gStCodProg = QStringLiteral("VReinpay");
    // The test does not make these two folders, so starting the run has to.
    const QString archivo = folder.path() + QStringLiteral("/banderas/nuevas/proceso.txt");
    lib->InicBanderas(archivo, &caller, QStringLiteral("ana"), EncodeDate(2024, 5, 3));
    EXPECT_TRUE(lib->gBoBanderasAbierto);
    EXPECT_EQ(lib->gStCodProg, QStringLiteral("VReinpay"));
    EXPECT_EQ(lib->gStCodUsua, QStringLiteral("ana"));
    // The query exists only while a run is open: it is null again after CerrarBanderas.
    ASSERT_NE(lib->gQrTemporalB, nullptr);
    EXPECT_EQ(lib->gQrTemporalB->Connection(), lib->DBGnLibre);
    // The update query works on the caller's connection, whereas the insert query stays on the
    // library's own.
    EXPECT_EQ(lib->QryUpdGnDloge->Connection(), &caller);
    EXPECT_EQ(lib->QryInsGnDlogeCache->Connection(), lib->DBGnLibre);
    // gDataIB holds company, table and column, the same order that GenerarRMT expects.
    EXPECT_EQ(VarType(lib->gDataIB[0]), Variant::varSmallint);
    EXPECT_EQ(lib->gDataIB[0].AsInteger(), 49);
    EXPECT_EQ(lib->gDataIB[1].AsString(), QStringLiteral("GN_DLOGF"));
    EXPECT_EQ(lib->gDataIB[2].AsString(), QStringLiteral("RMT_FLAG"));

    lib->GenerarBandera(QStringLiteral("Inicio cálculo"));
    lib->GenerarBandera(QStringLiteral("Fin"));
    lib->CerrarBanderas(0, 0);
    EXPECT_FALSE(lib->gBoBanderasAbierto);
    EXPECT_EQ(lib->gQrTemporalB, nullptr);

    QFile texto(archivo);
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    // The file is written one byte per character, with the accented a as E1 and CR LF line ends;
    // the row below keeps the same text in full.
    EXPECT_EQ(texto.readAll(), QByteArray("Inicio c\xE1lculo\r\nFin\r\n"));
    EXPECT_EQ(valor(QStringLiteral("SELECT GROUP_CONCAT(RMT_FLAG || ':' || TXT_FLAG || ':' || COD_USUA || ':' || "
                                   "COD_PROG || ':' || RMT_LOGP, '|') FROM GN_DLOGF WHERE COD_EMPR = 49")),
              QStringLiteral("1:Inicio cálculo:ana:VReinpay:500|2:Fin:ana:VReinpay:500"));

    // A closed file: the flag is refused before a number is drawn.
    EXPECT_THROW(lib->GenerarBandera(QStringLiteral("tarde")), EInOutError);
    // Still 2, so the refused flag used up no number and the next run can go on with 3.
    EXPECT_EQ(valor(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 49")), 2);

    // A second run appends to the same file.
    lib->InicBanderas(archivo, &caller, QStringLiteral("otro"), 0);
    lib->GenerarBandera(QStringLiteral("Otra corrida"));
    lib->CerrarBanderas(0, 0);
    // The first readAll left the position at the end, so the file is read again from the start to
    // see old and new lines together.
    texto.seek(0);
    EXPECT_EQ(texto.readAll(), QByteArray("Inicio c\xE1lculo\r\nFin\r\nOtra corrida\r\n"));
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(RMT_FLAG) FROM GN_DLOGF WHERE COD_EMPR = 49")), 3);
}

// The open file lets the flag get past the check for a closed one; the missing run stops it later,
// before a row is stored.
TEST_F(BanderasTest, AFlagWithoutAStartedRunIsRefusedAfterItsLine)
{
    // The caller opened the file through the public fields but started no run.
    lib->gTxArcBand.AssignFile(folder.path() + QStringLiteral("/propio.txt"));
    lib->gTxArcBand.Rewrite();
    EXPECT_THROW(lib->GenerarBandera(QStringLiteral("sin inicio")), Exception);
    // The refusal leaves the file open, so whoever opened it closes it.
    lib->gTxArcBand.CloseFile();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGF")), 0);
}

TEST_F(BanderasTest, InicBanderasTakesTheProgramsNameWhenNoCodeIsSet)
{
    lib->InicBanderas(folder.path() + QStringLiteral("/b.txt"), &caller, QStringLiteral("ana"), 0);
    // With gStCodProg left empty, the file name of the running program takes its place, without
    // the folder.
    EXPECT_EQ(lib->gStCodProg, QFileInfo(ExeName()).fileName());
    lib->CerrarBanderas(0, 0);
    // Closing again, with nothing open, only lets go of the query.
    lib->CerrarBanderas(0, 0);
    EXPECT_EQ(lib->gQrTemporalB, nullptr);
    EXPECT_FALSE(lib->gBoBanderasAbierto);
}

} // namespace
