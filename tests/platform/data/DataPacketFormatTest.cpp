// The packet format as it stands, pinned: what the writer writes for a set of rows of
// every field type and what the reader makes of it, byte for byte, in one piece and
// in the parts of a large packet. A change to the format shows here first.

#include "DataTestSupport.h"

#include "platform/data/DataPacket.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The order of these 22 columns is a contract with EveryTypeRow, which gives its values by
// position and without names. A column added, dropped or moved here needs the same change there,
// and it alters both the pinned packet and the pinned hash.
TFieldDefs EveryTypeDefs()
{
    TFieldDefs defs;
    defs.Add(QStringLiteral("STR"), ftString, 40);
    defs.Add(QStringLiteral("FIX"), ftFixedChar, 8);
    defs.Add(QStringLiteral("WID"), ftWideString, 20);
    defs.Add(QStringLiteral("I1"), ftShortint);
    defs.Add(QStringLiteral("U1"), ftByte);
    defs.Add(QStringLiteral("I2"), ftSmallint);
    defs.Add(QStringLiteral("U2"), ftWord);
    defs.Add(QStringLiteral("I4"), ftInteger);
    defs.Add(QStringLiteral("AUT"), ftAutoInc);
    defs.Add(QStringLiteral("U4"), ftLongWord);
    defs.Add(QStringLiteral("I8"), ftLargeint);
    defs.Add(QStringLiteral("BOO"), ftBoolean);
    defs.Add(QStringLiteral("R8"), ftFloat);
    defs.Add(QStringLiteral("MON"), ftCurrency);
    // This column is filled in member by member because it carries a precision and the required
    // flag, which the short Add calls around it do not pass. It is the one required column of the
    // set, and EveryTypeRow gives it a value in every row.
    TFieldDef bcd;
    bcd.Name = QStringLiteral("BCD");
    bcd.DataType = ftFMTBcd;
    bcd.Size = 15;
    bcd.Precision = 2;
    bcd.Required = true;
    defs.Add(bcd);
    defs.Add(QStringLiteral("DAT"), ftDate);
    defs.Add(QStringLiteral("TIM"), ftTime);
    // The one read-only column, so a flag that is lost or lands on a neighbour shows when the
    // definitions are compared.
    TFieldDef moment;
    moment.Name = QStringLiteral("DTM");
    moment.DataType = ftDateTime;
    moment.ReadOnly = true;
    defs.Add(moment);
    defs.Add(QStringLiteral("MEM"), ftMemo);
    defs.Add(QStringLiteral("WME"), ftWideMemo);
    defs.Add(QStringLiteral("BLO"), ftBlob);
    defs.Add(QStringLiteral("GRA"), ftGraphic);
    return defs;
}

// Row i of a set that gives every column its plain values, its edges and its nulls.
TRecord EveryTypeRow(int i)
{
    // The last text is a null QString, yet wrapped in a QVariant it is a valid value: row 5 has an
    // empty STR, not a null one, and the reader must keep the two apart. The others carry markup
    // characters, line ends and a tab, outer blanks and a surrogate pair.
    const QString texts[] = {
        QStringLiteral("EMPLEADO %1").arg(i),
        QStringLiteral("<&>\"' ñandú €"),
        QStringLiteral("línea 1\r\nlínea 2\ttab"),
        QStringLiteral("  espacios  "),
        QString::fromUtf16(u"\U0001F600 más allá de BMP"),
        QString(),
    };
    // R8 takes these as they are and MON takes them three places further on, divided by 1000: row
    // 0 holds 0.0 in R8 and 1e21 / 1000 = 1e18 in MON.
    const double reals[] = {0.0, -0.5, 1e-7, 1e21, 123456789.125, 2800000.5, 1.0 / 3, -1e300};
    const qlonglong large[] = {0, -1, 3012345678LL, std::numeric_limits<qlonglong>::min(),
                               std::numeric_limits<qlonglong>::max()};
    const QString &text = texts[i % 6];
    // Nulls fall on the last row of each group of n: with n = 7 they are rows 6, 13, 20 and so on.
    // The different periods mix nulls and values differently from row to row, and row 0 gets none
    // from here.
    auto nullEvery = [i](int n, QVariant value) { return i % n == n - 1 ? QVariant() : value; };
    // Integer columns start at an edge of their type: row 0 gives I1 -128, I2 -32768 and U4
    // 4294967295. Days stop at 28, so the date is valid in any month. The blob's two closing bytes
    // are given with their length because the first is zero and would end a C string: row 2 holds
    // the text "3e" and then 00 ff. GRA is an empty array in rows 0, 11, 22 and so on, and null
    // elsewhere.
    return TRecord{
        nullEvery(7, text),
        nullEvery(5, QStringLiteral("F%1").arg(i % 1000)),
        nullEvery(4, texts[(i + 1) % 6]),
        nullEvery(3, qlonglong(i % 256 - 128)),
        qlonglong(i % 256),
        nullEvery(6, qlonglong(i % 65536 - 32768)),
        qlonglong(i % 65536),
        nullEvery(8, qlonglong(i) * 7919 - 1000000),
        qlonglong(i + 1),
        qlonglong(4294967295LL - i),
        nullEvery(9, large[i % 5]),
        nullEvery(3, i % 2 == 0),
        nullEvery(10, reals[i % 8]),
        reals[(i + 3) % 8] / 1000,
        QVariant(double(i) * 100.25),
        nullEvery(4, EncodeDate(1899 + i % 200, 1 + i % 12, 1 + i % 28)),
        nullEvery(5, EncodeTime(i % 24, i % 60, (i * 7) % 60, i % 1000)),
        nullEvery(6, EncodeDate(2019, 5, 3) + EncodeTime(i % 24, 45, 0, (i * 13) % 1000)),
        nullEvery(3, QStringLiteral("memo %1\r\n%2").arg(i).arg(text)),
        nullEvery(4, text),
        nullEvery(2, QByteArray::number(i * 31, 16) + QByteArray("\x00\xff", 2)),
        i % 11 == 0 ? QVariant(QByteArray()) : QVariant(),
    };
}

// Rows depend on their index alone, so a set is the same on each run, as a pinned hash requires,
// and the small set equals the first rows of the large one.
std::vector<TRecord> EveryTypeRows(int count)
{
    std::vector<TRecord> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(EveryTypeRow(i));
    return rows;
}

QString Fixture(const char *name)
{
    // The file is opened without text mode, so its line ends arrive as stored. The check is EXPECT
    // because ASSERT cannot be used in a function that returns a value; when the open fails the
    // result is an empty text and the comparison in the caller fails too.
    QFile file(QStringLiteral(DATA_PACKET_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

QByteArray Sha256(const QString &text)
{
    // The hash is taken over the UTF-8 bytes and given as lowercase hexadecimal, so the fixture
    // has to hold it in that form.
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// A read value equals the written one: doubles by their bits, as the shortest form
// reads back to the same double.
void ExpectSameRows(const std::vector<TRecord> &read, const std::vector<TRecord> &written)
{
    // The sizes are asserted before anything is indexed. A fatal failure leaves this function but
    // not the test that called it.
    ASSERT_EQ(read.size(), written.size());
    for (size_t row = 0; row < read.size(); ++row) {
        ASSERT_EQ(read[row].size(), written[row].size());
        for (size_t column = 0; column < read[row].size(); ++column) {
            const QVariant &a = read[row][column];
            const QVariant &b = written[row][column];
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            // Validity comes first, so a null read back as an empty text or a zero fails here and
            // is not hidden by a conversion.
            ASSERT_EQ(a.isValid(), b.isValid());
            if (b.typeId() == QMetaType::Double) {
                // No tolerance is given: 1.0 / 3 and 1e-7 must come back as exactly the same
                // double.
                ASSERT_EQ(a.toDouble(), b.toDouble());
            } else if (b.isValid()) {
                ASSERT_EQ(a, b);
            }
        }
    }
}

TEST(DataPacketFormat, WritesAndReadsTheSmallPacketAsPinned)
{
    const std::vector<TRecord> rows = EveryTypeRows(24);
    const TFieldDefs defs = EveryTypeDefs();
    const QString pinned = Fixture("every-type.xml");
    EXPECT_EQ(TDataPacket::Write(defs, rows), pinned);
    // The reader gets the fixture and not the text just written, so a fault in the writer cannot
    // cover one in the reader, and both are reported in one run.
    const TDataPacketContent content = TDataPacket::Read(pinned);
    ASSERT_EQ(content.FieldDefs.Count(), defs.Count());
    for (int i = 0; i < content.FieldDefs.Count(); ++i) {
        const TFieldDef &read = content.FieldDefs.Items(i);
        const TFieldDef &written = defs.Items(i);
        SCOPED_TRACE(written.Name.toStdString());
        EXPECT_EQ(read.Name, written.Name);
        EXPECT_EQ(read.DataType, written.DataType);
        EXPECT_EQ(read.Size, written.Size);
        EXPECT_EQ(read.Precision, written.Precision);
        EXPECT_EQ(read.Required, written.Required);
        EXPECT_EQ(read.ReadOnly, written.ReadOnly);
    }
    ExpectSameRows(content.Records, rows);
}

// A packet without rows, or without fields, closes its empty elements.
TEST(DataPacketFormat, WritesEmptyPacketsAsPinned)
{
    TFieldDefs defs;
    defs.Add(QStringLiteral("COD"), ftInteger);
    EXPECT_EQ(TDataPacket::Write(defs, {}).toStdString(),
              std::string("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                             "<FIELD attrname=\"COD\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>\n"));
    // One record without values is still a row: it gives <ROW/> inside ROWDATA, while the case
    // above, with no record, gives <ROWDATA/>.
    EXPECT_EQ(TDataPacket::Write(TFieldDefs(), {TRecord{}}).toStdString(),
              std::string("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS/>"
                             "<PARAMS/></METADATA><ROWDATA><ROW/></ROWDATA></DATAPACKET>\n"));
    // A null writes no attribute, so the first record ends as a bare <ROW/>.
    EXPECT_EQ(TDataPacket::Write(defs, {TRecord{QVariant()}, TRecord{qlonglong(-7)}}).toStdString(),
              std::string("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                             "<FIELD attrname=\"COD\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW/>"
                             "<ROW COD=\"-7\"/></ROWDATA></DATAPACKET>\n"));
}

// Large enough to be written and read in parts wherever there is more than one core.
TEST(DataPacketFormat, WritesAndReadsTheLargePacketAsPinned)
{
    const std::vector<TRecord> rows = EveryTypeRows(60000);
    const QString xml = TDataPacket::Write(EveryTypeDefs(), rows);
    // A hash stands in for the text of 60000 rows; trimming drops a line end after it in the
    // fixture. It tells that the text changed but not where, which the small packet can show.
    EXPECT_EQ(Sha256(xml), Fixture("every-type-60000.sha256").trimmed().toLatin1());
    ExpectSameRows(TDataPacket::Read(xml).Records, rows);
}

// Rows in the forms XML allows beyond those the writer gives read as the XML reader
// reads them: the packet is read once as it stands and once after a comment that
// leaves it wholly to the XML reader.
TEST(DataPacketFormat, RowsOfEveryFormReadAsTheXmlReaderReadsThem)
{
    // The forms run from valid variants, through text that is not well-formed XML, such as a
    // repeated attribute or an unclosed quote, to sound XML with odd content, such as another
    // element name. None has an expected result here: both readings must merely agree, in their
    // rows or in their error.
    const char *const rows[] = {
        "<ROW NOM='simple' COD=\"1\"/>",
        "<ROW\n\tCOD = \"2\"\r\n  NOM=\"x\" ></ROW>",
        "<ROW NOM=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;\"/>",
        "<ROW NOM=\"tab\there\"/>",
        "<ROW NOM=\"line\nend\"/>",
        "<ROW RowState=\"4\" COD=\"3\"/>",
        "<ROW COD=\"4\"></ROW >",
        "<ROW COD=\"5\"> </ROW>",
        "<ROW COD=\"6\"/><!-- comentario --><ROW COD=\"7\"/>",
        "<ROW COD=\"8\" COD=\"9\"/>",
        "<ROW COD=\"8\"NOM=\"pegado\"/>",
        "<ROW NOM=\"&desconocida;\"/>",
        "<ROW NOM=\"&#1;\"/>",
        "<ROW NOM=\"a<b\"/>",
        "<ROW NOM=\"sin cerrar/>",
        "<ROWS COD=\"1\"/>",
        "<ROW COD=\"abc\"/>",
        "<ROW NADA=\"1\"/>",
        "<OTRO/><ROW COD=\"10\"/>",
    };
    // Rows and errors are both turned into text so that they can be compared alike. A row with COD
    // 1 and NOM simple becomes "1|simple", and rows are joined by semicolons. A null and an empty
    // text look the same in this form.
    auto read = [](const QString &xml) {
        try {
            const TDataPacketContent content = TDataPacket::Read(xml);
            QStringList text;
            for (const TRecord &record : content.Records)
                text << record[0].toString() + QLatin1Char('|') + record[1].toString();
            return text.join(QLatin1Char(';'));
        } catch (const Exception &e) {
            return e.Message();
        }
    };
    for (const char *row : rows) {
        SCOPED_TRACE(row);
        const QString body = QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                            "<FIELD attrname=\"COD\" fieldtype=\"i4\"/>"
                                            "<FIELD attrname=\"NOM\" fieldtype=\"string\" WIDTH=\"20\"/>"
                                            "</FIELDS><PARAMS/></METADATA><ROWDATA>%1</ROWDATA></DATAPACKET>")
                                 .arg(QString::fromUtf8(row));
        const QString plain = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>") + body;
        // The comment replaces the XML declaration, since XML allows nothing before a declaration.
        // The two openings differ in length, so an error message that gave a character offset
        // would differ between the readings.
        const QString commented = QStringLiteral("<!-- el lector XML -->") + body;
        EXPECT_EQ(read(plain).toStdString(), read(commented).toStdString());
    }
}

} // namespace
