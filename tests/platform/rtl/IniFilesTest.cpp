/*
 * Checks how the INI reader finds sections and keys, parses integers, decodes text and maps the
 * suite's Windows paths to a local settings folder. The fixture writes one file full of awkward
 * lines into a fresh temporary folder, and the tests open it through TIniFile. The defaults they
 * pass, "(default)" and 65, appear nowhere in that file, so a fall-back cannot be mistaken for a
 * value read. The last test points an environment variable at the same folder and reads the file
 * through its Windows names.
 */
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SystemPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <gtest/gtest.h>

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        FileName = Dir.filePath(QStringLiteral("Textos.ini"));
        // The wanted section appears twice in different case, and Formato also stands in another
        // section and behind a semicolon, so a lookup that picks the wrong line returns a visibly
        // different text.
        Write(FileName, "; the suite's texts\r\n"
                        "Outside=1\r\n"
                        "[Other]\r\n"
                        "Formato=wrong\r\n"
                        "[FormatoFechaServidor]\r\n"
                        "  formato = dd/mm/yyyy  \r\n"
                        "Quoted=\"a b\"\r\n"
                        "Escaped=a\\nb;c\r\n"
                        "Equals=a=b\r\n"
                        "Number= 42\r\n"
                        "Negative=-7\r\n"
                        "Hex=0x1F\r\n"
                        "Bad=12abc\r\n"
                        "Empty=\r\n"
                        "NoEquals\r\n"
                        ";Formato=commented\r\n"
                        "[VERSION]\r\n"
                        "MSSQL=2019\r\n"
                        "[formatofechaservidor]\r\n"
                        "Formato=second\r\n"
                        "Late=only here\r\n");
    }

    // Writes the bytes untouched, which lets a test choose the encoding. A failed ASSERT leaves
    // only this function, so the calling test goes on after it.
    static void Write(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir Dir;
    QString FileName;
};

TEST_F(IniFileTest, ReadsRawValuesOfTheFirstMatchingSectionIgnoringCase)
{
    const TIniFile ini(FileName);
    struct Case
    {
        const char *section, *key, *expected;
    };
    // Blanks around key and value go, but quotes, backslashes and a semicolon inside the value
    // stay. The first equals sign splits the line, so Equals gives "a=b". Empty is a present key
    // and gives an empty text, while NoEquals is no key at all. Late stands only in the second
    // copy of the section, which is not searched.
    const Case cases[] = {
        {"FormatoFechaServidor", "Formato", "dd/mm/yyyy"},
        {"FORMATOFECHASERVIDOR", "FORMATO", "dd/mm/yyyy"},
        {"FormatoFechaServidor", "Quoted", "\"a b\""},
        {"FormatoFechaServidor", "Escaped", "a\\nb;c"},
        {"FormatoFechaServidor", "Equals", "a=b"},
        {"FormatoFechaServidor", "Empty", ""},
        {"FormatoFechaServidor", "NoEquals", "(default)"},
        {"FormatoFechaServidor", "Late", "(default)"},
        {"FormatoFechaServidor", "Missing", "(default)"},
        {"version", "mssql", "2019"},
        {"Missing", "Formato", "(default)"},
        {"", "Outside", "(default)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                 QStringLiteral("(default)")),
                  QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(IniFileTest, IntegersFallBackToTheDefault)
{
    const TIniFile ini(FileName);
    const QString section = QStringLiteral("FormatoFechaServidor");
    struct Case
    {
        const char *key;
        int expected;
    };
    // 0x1F is read as hexadecimal, 31. "12abc" is refused whole instead of giving 12, and an empty
    // value gives the default here although ReadString returns it as empty text.
    const Case cases[] = {{"Number", 42}, {"Negative", -7}, {"Hex", 31}, {"Bad", 65},
                          {"Empty", 65},  {"Missing", 65},  {"Formato", 65}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadInteger(section, QString::fromLatin1(c.key), 65), c.expected) << c.key;
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndTextIsDecoded)
{
    const TIniFile missing(Dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(missing.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65")),
              QStringLiteral("65"));
    EXPECT_EQ(missing.ReadInteger(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), 65), 65);
    EXPECT_FALSE(missing.SectionExists(QStringLiteral("VERSION")));

    const QString latin1 = Dir.filePath(QStringLiteral("latin1.ini"));
    // A lone F3 byte is not valid UTF-8, so the text has to be taken as a single-byte code page.
    Write(latin1, "[Opciones]\nTexto=Liquidaci\xf3n\n");
    EXPECT_EQ(TIniFile(latin1).ReadString(QStringLiteral("opciones"), QStringLiteral("texto"), QString()),
              QString::fromUtf8("Liquidación"));
    const QString utf8 = Dir.filePath(QStringLiteral("utf8.ini"));
    // The three leading bytes are the UTF-8 byte order mark; the section is found only if they are
    // skipped before its bracket.
    Write(utf8, "\xef\xbb\xbf[Opciones]\nTexto=Liquidaci\xc3\xb3n\n");
    EXPECT_EQ(TIniFile(utf8).ReadString(QStringLiteral("Opciones"), QStringLiteral("Texto"), QString()),
              QString::fromUtf8("Liquidación"));
    EXPECT_TRUE(TIniFile(utf8).SectionExists(QStringLiteral("OPCIONES")));
}

TEST_F(IniFileTest, SystemPathsAreReadFromTheSettingsFolder)
{
    const QByteArray saved = qgetenv("REINPAY_SETTINGS_DIR");
    qputenv("REINPAY_SETTINGS_DIR", Dir.path().toLocal8Bit());
    // The suite writes the same file as "C:\Varnel\Version\Textos.ini" and "c:\varnel\version\textos.ini".
    const char *names[] = {"C:\\Varnel\\Version\\Textos.ini", "c:\\varnel\\version\\textos.ini",
                           "C:/VARNEL/VERSION/TEXTOS.INI"};
    for (const char *name : names) {
        const TIniFile ini(QString::fromLatin1(name));
        // 2019 comes from the file SetUp wrote, so letter case and slash direction made no
        // difference; FileName still returns the name as it was asked for.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), 65), 2019) << name;
        EXPECT_EQ(ini.FileName(), QString::fromLatin1(name));
    }
    // This file does exist in the settings folder with the value 1, so getting 65 below shows that
    // a path containing ".." is refused and not merely missing.
    Write(Dir.filePath(QStringLiteral("outside.ini")), "[VERSION]\nMSSQL=1\n");
    EXPECT_EQ(LocalFileName(QStringLiteral("C:\\VARNEL\\VERSION\\sub\\..\\outside.ini")), QString());
    EXPECT_EQ(TIniFile(QStringLiteral("C:\\VARNEL\\VERSION\\..\\VERSION\\outside.ini"))
                  .ReadInteger(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), 65),
              65);
    EXPECT_EQ(LocalFileName(QStringLiteral("/tmp/a.ini")), QStringLiteral("/tmp/a.ini"));
    qputenv("REINPAY_SETTINGS_DIR", saved);
}
