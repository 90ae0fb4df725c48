/*
 * Checks how TDtmGnLibre finds a free file name and decides whether a file is in use, on real
 * files in a temporary folder. One GenerarSecuenciaArchivo counts up from 001 and returns the
 * name; the other draws a number at random and hands the name back through its last argument.
 * Read-only files and files held by a TExclusiveFile stand for those that cannot be written.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh folder, which QTemporaryDir removes afterwards, so files of one test
// never shift the numbers of another.
class ArchivosTest : public ::testing::Test
{
protected:
    QString ruta(const QString &nombre) const { return carpeta.path() + QLatin1Char('/') + nombre; }

    // Leaves an empty file, closed on return. A failed ASSERT ends only this helper, not the test
    // that called it.
    void crear(const QString &nombre) const
    {
        QFile archivo(ruta(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    }

    // The file has to be created first, because a read-only one could not be opened for writing.
    void soloLectura(const QString &nombre) const
    {
        crear(nombre);
        QFile::setPermissions(ruta(nombre), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    QTemporaryDir carpeta;
    TDtmGnLibre lib{nullptr};
};

// No numbered file exists here, so the search ends at 001 whichever flag is passed.
TEST_F(ArchivosTest, NumberedNamesCarryTheNumberBeforeTheLastExtension)
{
    const struct
    {
        const char *nombre;
        const char *resultado;
    } casos[] = {
        {"NOMINA.TXT", "NOMINA_001.TXT"},
        {"NOMINA", "NOMINA_001"},
        {"A.TXT.BAK", "A.TXT_001.BAK"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(lib.GenerarSecuenciaArchivo(ruta(QString::fromLatin1(c.nombre)), false),
                  ruta(QString::fromLatin1(c.resultado)));
    // Windows names split the same way.
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(QStringLiteral("Z:\\NO\\EXISTE\\NOMINA.TXT"), true),
              QStringLiteral("Z:\\NO\\EXISTE\\NOMINA_001.TXT"));
}

// With false the first number without a file wins; with true an existing file will do as long as
// it is not in use.
TEST_F(ArchivosTest, NumberedNameSkipsExistingFilesOrTakesOneNotInUse)
{
    crear(QStringLiteral("NOMINA_001.TXT"));
    crear(QStringLiteral("NOMINA_002.TXT"));
    const QString nombre = ruta(QStringLiteral("NOMINA.TXT"));
    // 001 and 002 exist, so false moves on to 003, while true below settles for 001.
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(nombre, false), ruta(QStringLiteral("NOMINA_003.TXT")));
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(nombre, true), ruta(QStringLiteral("NOMINA_001.TXT")));

    // In use: held open by another program, or read-only.
    {
        TExclusiveFile abierto(ruta(QStringLiteral("NOMINA_001.TXT")));
        ASSERT_TRUE(abierto.IsOpen());
        // The exclusive hold lasts only for this block; after it the same file is made unusable by
        // its permissions.
        EXPECT_EQ(lib.GenerarSecuenciaArchivo(nombre, true), ruta(QStringLiteral("NOMINA_002.TXT")));
    }
    QFile::setPermissions(ruta(QStringLiteral("NOMINA_001.TXT")), QFile::ReadOwner);
    QFile::setPermissions(ruta(QStringLiteral("NOMINA_002.TXT")), QFile::ReadOwner);
    // 001 and 002 are now read-only, and 003 does not exist, so it counts as not in use.
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(nombre, true), ruta(QStringLiteral("NOMINA_003.TXT")));
    // Past three digits the number simply grows.
    for (int i = 3; i <= 999; ++i)
        crear(QStringLiteral("N_%1").arg(i, 3, 10, QLatin1Char('0')));
    // These two complete the row from 001 to 999, which leaves 1000 as the first free number.
    crear(QStringLiteral("N_001"));
    crear(QStringLiteral("N_002"));
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(ruta(QStringLiteral("N")), false), ruta(QStringLiteral("N_1000")));
}

TEST_F(ArchivosTest, ArchivoenUsoWhenHeldExclusivelyOrReadOnly)
{
    // A missing file is not in use, which lets the numbered search stop at a name not yet taken.
    EXPECT_FALSE(lib.ArchivoenUso(ruta(QStringLiteral("falta.txt"))));
    crear(QStringLiteral("libre.txt"));
    EXPECT_FALSE(lib.ArchivoenUso(ruta(QStringLiteral("libre.txt"))));
    {
        TExclusiveFile abierto(ruta(QStringLiteral("libre.txt")));
        EXPECT_TRUE(lib.ArchivoenUso(ruta(QStringLiteral("libre.txt"))));
    }
    // Free again once the holder is gone, so the answer reflects the moment of the call.
    EXPECT_FALSE(lib.ArchivoenUso(ruta(QStringLiteral("libre.txt"))));
    // Read-only counts also for the superuser, who could write it all the same.
    soloLectura(QStringLiteral("lectura.txt"));
    EXPECT_TRUE(lib.ArchivoenUso(ruta(QStringLiteral("lectura.txt"))));
    // A folder is no file.
    EXPECT_FALSE(lib.ArchivoenUso(carpeta.path()));
}

TEST_F(ArchivosTest, RandomNameHasTwoOrThreeDigitsAndSkipsFilesThatCannotBeWritten)
{
    const QRegularExpression forma(QStringLiteral("^ERRORES(00|0[0-9][0-9])\\.TXT$"));
    const QString base = ruta(QStringLiteral("ERRORES"));
    // Every name but two is read-only: the search ends on one of those two.
    for (int i = 0; i < 100; ++i) {
        // The hundred possible names are 00 and then 001 to 099: zero has two digits, the others
        // three, so 7 gives ERRORES007.TXT.
        const QString numero = i == 0 ? QStringLiteral("00") : QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        if (i == 0 || i == 7)
            crear(QStringLiteral("ERRORES%1.TXT").arg(numero));
        else
            soloLectura(QStringLiteral("ERRORES%1.TXT").arg(numero));
    }
    QStringList vistos;
    // The draw is random, so it is repeated. A search that ignored read-only files would hit the
    // two good names 40 times running with a chance of 0.02 to the power of 40.
    for (int vez = 0; vez < 40; ++vez) {
        QString nombre;
        lib.GenerarSecuenciaArchivo(base, QStringLiteral("TXT"), nombre);
        // The extra 1 removes the slash after the folder.
        const QString archivo = nombre.mid(carpeta.path().size() + 1);
        EXPECT_TRUE(forma.match(archivo).hasMatch()) << archivo.toStdString();
        vistos.append(archivo);
    }
    for (const QString &visto : vistos)
        EXPECT_TRUE(visto == QLatin1String("ERRORES00.TXT") || visto == QLatin1String("ERRORES007.TXT"))
            << visto.toStdString();

    // None of the hundred can be written: a clear error instead of an endless search.
    QFile::setPermissions(ruta(QStringLiteral("ERRORES00.TXT")), QFile::ReadOwner);
    // One of the last two names is read-only and the other is held open, so both obstacles count
    // in the search.
    TExclusiveFile abierto(ruta(QStringLiteral("ERRORES007.TXT")));
    // A marker text, to show that the caller's variable keeps its value when the search fails.
    QString nombre = QStringLiteral("sin cambio");
    EXPECT_THROW(lib.GenerarSecuenciaArchivo(base, QStringLiteral("TXT"), nombre), EInOutError);
    EXPECT_EQ(nombre, QStringLiteral("sin cambio"));
}

} // namespace
