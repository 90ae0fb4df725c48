/*
 * Checks text file writing, folder and file helpers, random draws and extended-precision number
 * routines, using real files in temporary folders and exact expected values. Contents reads a file
 * back as raw bytes, so the text test compares code page and line ends rather than decoded text.
 * The number tests run on a fixture that resets the process-wide FormatSettings around a test,
 * because one of them changes the decimal separator.
 */
#include "platform/rtl/Extended.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray Contents(const QString &fileName)
{
    // A file that cannot be opened gives a marker, not empty bytes, so a missing file and the
    // empty one left by Rewrite stay distinguishable.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(TextFileTest, LinesEndInCrLfInTheWesternCodePageAndEveryFaultIsAnIoError)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("salida.txt"));
    TTextFile file;
    EXPECT_THROW(file.Rewrite(), EInOutError); // no name assigned
    file.AssignFile(name);
    EXPECT_THROW(file.WriteLn(QStringLiteral("x")), EInOutError);
    EXPECT_THROW(file.CloseFile(), EInOutError);
    file.Rewrite();
    EXPECT_TRUE(file.IsOpen());
    // ñ, € and — become the single bytes F1, 80 and 97; the check mark has no place in that code
    // page and is written as a question mark.
    file.WriteLn(QStringLiteral("Año € — ✓"));
    file.WriteLn(QString());
    file.CloseFile();
    EXPECT_EQ(Contents(name), QByteArray("A\xF1o \x80 \x97 ?\r\n\r\n"));
    file.Append();
    file.WriteLn(QStringLiteral("más"));
    file.CloseFile();
    EXPECT_EQ(Contents(name), QByteArray("A\xF1o \x80 \x97 ?\r\n\r\nm\xE1s\r\n"));
    // Rewrite empties the file where Append kept its bytes, so closing without a write leaves zero
    // length.
    file.Rewrite();
    file.CloseFile();
    EXPECT_EQ(Contents(name), QByteArray());
    // A file in a folder that does not exist does not open.
    file.AssignFile(folder.filePath(QStringLiteral("no/hay/carpeta.txt")));
    EXPECT_THROW(file.Append(), EInOutError);
    EXPECT_FALSE(file.IsOpen());
}

TEST(FilesTest, FoldersExistenceReadOnlyAndExclusiveOpenings)
{
    QTemporaryDir folder;
    const QString deep = folder.filePath(QStringLiteral("a/b/c"));
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_THROW(ForceDirectories(QString()), EInOutError);
    EXPECT_FALSE(FileExists(deep));

    const QString name = folder.filePath(QStringLiteral("f.txt"));
    EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(FileCanOpenForWrite(name));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(FileExists(name));
    EXPECT_FALSE(FileIsReadOnly(name));
    EXPECT_TRUE(FileCanOpenForWrite(name));
    {
        // The second opening fails even within one process; leaving the block releases the first,
        // and the write check succeeds again.
        TExclusiveFile first(name);
        EXPECT_TRUE(first.IsOpen());
        TExclusiveFile second(name);
        EXPECT_FALSE(second.IsOpen());
        EXPECT_FALSE(FileCanOpenForWrite(name));
    }
    EXPECT_TRUE(FileCanOpenForWrite(name));
    QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_TRUE(FileIsReadOnly(name));
    EXPECT_FALSE(FileCanOpenForWrite(name));
    EXPECT_FALSE(TExclusiveFile(name).IsOpen());
    EXPECT_TRUE(ExeName().endsWith(QStringLiteral("/test_rtl")));
}

TEST(RandomTest, DrawsStayInRangeAndCoverIt)
{
    Randomize();
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = Random(10);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 10);
        seen.insert(n);
    }
    // With 2000 even draws, missing one of ten values has a chance of about 10 * 0.9^2000, far
    // below 1e-80.
    EXPECT_EQ(seen.size(), 10);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
}

class ExtendedTest : public FormatSettingsTest
{
};

TEST_F(ExtendedTest, PowersOfTenAreTheNearestExtendedValues)
{
    for (int exponent : {-30, -5, -2, -1, 0, 1, 2, 5, 27, 30}) {
        char text[32];
        std::snprintf(text, sizeof text, "1e%d", exponent);
        // strtold gives the nearest value; a power built by repeated multiplication could differ
        // in the last bits and fail this exact comparison.
        EXPECT_EQ(PowerOfTen(exponent), std::strtold(text, nullptr)) << exponent;
    }
    // 0.125 / 10^-2 is exactly the tie 12.5 only with the nearest value.
    EXPECT_EQ(0.125L / PowerOfTen(-2), 12.5L);
    // Int cuts towards zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(Int(-2.7L), -2.0L);
    EXPECT_EQ(Frac(2.5L), 0.5L);
    EXPECT_TRUE(std::signbit(Frac(-2.5L)));
}

TEST_F(ExtendedTest, TextsCarryFifteenSignificantDigitsAndTheLocaleSeparator)
{
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_EQ(FloatToStrExt(1.0L / 3), QStringLiteral("0,333333333333333"));
    EXPECT_EQ(FloatToStrExt(1234.5L), QStringLiteral("1234,5"));
    EXPECT_EQ(FloatToStrExt(1e4000L), QStringLiteral("1E4000"));
    // As a double, 2.675 lies just below the tie and would round to 2,67.
    EXPECT_EQ(FormatFloatExt(QStringLiteral("0.00"), 2.675L), QStringLiteral("2,68"));
    // Beyond a double's range a pattern has no digits to write.
    EXPECT_THROW(FormatFloatExt(QStringLiteral("0"), 1e4000L), EInvalidOp);
    EXPECT_EQ(FormatFloatExt(QStringLiteral("0"), NAN), FormatFloat(QStringLiteral("0"), NAN));
    EXPECT_EQ(StrToFloatExt(QStringLiteral(" 1,5 ")), 1.5L);
    EXPECT_EQ(StrToFloatExt(QStringLiteral("0,1")), std::strtold("0.1", nullptr));
    EXPECT_THROW(StrToFloatExt(QStringLiteral("1.5")), EConvertError);
    EXPECT_THROW(StrToFloatExt(QStringLiteral("abc")), EConvertError);
    EXPECT_EQ(IntegerText(-2.7L), QStringLiteral("-2"));
    EXPECT_EQ(IntegerText(-0.5L), QStringLiteral("0"));
    // These 18 digits need more than a double's 53 bits, which would turn the final 678 into 680.
    EXPECT_EQ(IntegerText(123456789012345678.0L), QStringLiteral("123456789012345678"));
    EXPECT_THROW(IntegerText(INFINITY), EInvalidOp);
}

} // namespace
