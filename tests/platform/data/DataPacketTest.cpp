/*
 * Checks what a data packet keeps and refuses, first with TDataPacket::Write and Read alone and
 * then through TClientDataSet. The direct tests build field definitions and records, write them,
 * sometimes alter the text, and compare what is read with the input or with an expected message.
 * The data set tests load packets into new, already open or code-declared sets and look at the
 * fields, the rows and the state left behind, above all after a failed load. Records are matched
 * to definitions by position, and row numbers in messages count from 1.
 */
#include "DataTestSupport.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One field type with a value and its expected spelling in the packet, already escaped for XML. A
// size of 0 stands for the types that are declared without one.
struct TypeCase
{
    TFieldType type;
    int size;
    QVariant raw;
    const char *attribute; // how the value stands in the row
};

// Every type of the packet keeps its value and its null through a write and a read.
TEST(DataPacket, EveryFieldTypeSurvivesTheRoundTrip)
{
    const TDateTime moment = EncodeDate(2019, 5, 3) + EncodeTime(10, 45, 0, 123);
    // Milliseconds follow the seconds as three digits with no point, so 58 s and 7 ms give 58007.
    // Binary values travel as base64: the bytes 00 01 ff split into the six-bit groups 0, 0, 7 and
    // 63, which are A, A, H and /. The four bytes of the graphic need two padding signs. Line ends
    // in the memo become character references, as a raw one in an attribute would be read back as
    // a blank.
    const TypeCase cases[] = {
        {ftString, 10, QStringLiteral("Ñandú <&> \"x\""), "Ñandú &lt;&amp;&gt; &quot;x&quot;"},
        {ftFixedChar, 8, QStringLiteral("VReinpay"), "VReinpay"},
        {ftWideString, 5, QStringLiteral("año"), "año"},
        {ftShortint, 0, qlonglong(-128), "-128"},
        {ftByte, 0, qlonglong(255), "255"},
        {ftSmallint, 0, qlonglong(-32768), "-32768"},
        {ftWord, 0, qlonglong(65535), "65535"},
        {ftInteger, 0, qlonglong(2147483647), "2147483647"},
        {ftLongWord, 0, qlonglong(4294967295LL), "4294967295"},
        {ftLargeint, 0, qlonglong(3012345678LL), "3012345678"},
        {ftAutoInc, 0, qlonglong(17), "17"},
        {ftBoolean, 0, true, "TRUE"},
        {ftFloat, 0, 2800000.5, "2800000.5"},
        {ftCurrency, 0, 12.3456, "12.3456"},
        {ftFMTBcd, 15, 900123456.0, "900123456"},
        {ftDate, 0, EncodeDate(2019, 5, 3), "20190503"},
        {ftTime, 0, EncodeTime(23, 59, 58, 7), "23:59:58007"},
        {ftDateTime, 0, moment, "20190503T10:45:00123"},
        {ftMemo, 0, QStringLiteral("línea 1\r\nlínea 2"), "línea 1&#13;&#10;línea 2"},
        {ftWideMemo, 0, QStringLiteral("texto"), "texto"},
        {ftBlob, 0, QByteArray("\x00\x01\xff", 3), "AAH/"},
        {ftGraphic, 0, QByteArray("\x89PNG"), "iVBORw=="},
    };
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(FieldTypeName(c.type).toStdString());
        TFieldDefs defs;
        defs.Add(QStringLiteral("VALOR"), c.type, c.size);
        // The second record is null, so one packet shows both the value and its absence.
        const QString xml = TDataPacket::Write(defs, {TRecord{c.raw}, TRecord{QVariant()}});
        // The quotes are part of the text looked for, so a value with extra digits or blanks does
        // not pass.
        EXPECT_TRUE(xml.contains(QStringLiteral("VALOR=\"%1\"").arg(QString::fromUtf8(c.attribute)))) << xml.toStdString();
        const TDataPacketContent content = TDataPacket::Read(xml);
        ASSERT_EQ(content.FieldDefs.Count(), 1);
        EXPECT_EQ(content.FieldDefs.Items(0).DataType, c.type);
        EXPECT_EQ(content.FieldDefs.Items(0).Size, c.size);
        ASSERT_EQ(content.Records.size(), 2u);
        // Doubles get a small tolerance. For a moment counted in days, 1e-9 is less than a tenth
        // of a millisecond, so a wrong millisecond still fails.
        if (c.raw.typeId() == QMetaType::Double)
            EXPECT_NEAR(content.Records[0][0].toDouble(), c.raw.toDouble(), 1e-9);
        else
            EXPECT_EQ(content.Records[0][0], c.raw);
        EXPECT_FALSE(content.Records[1][0].isValid()); // no attribute: null
    }
}

// The packet as the suite's peers write it, with the memo the error list reads.
TEST(DataPacket, ReadsThePeersPacket)
{
    // This text differs from what the writer gives: a line end follows the declaration and a row
    // carries RowState. That attribute names no field, yet the load must accept it, while an
    // unknown one such as NADA is refused in BadPacketsRaiseAndLoseNothing. The bin.hex field with
    // subtype Text holds plain text, not base64.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"COD_EMPR\" fieldtype=\"i2\"/>"
        "<FIELD attrname=\"NOM_EMPR\" fieldtype=\"string\" WIDTH=\"80\"/>"
        "<FIELD attrname=\"FEC_PROC\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"TEX_EROR\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW RowState=\"4\" COD_EMPR=\"1\" NOM_EMPR=\"VARNEL\" FEC_PROC=\"20190503T10:45:00000\" TEX_EROR=\"Error 1\"/>"
        "<ROW COD_EMPR=\"2\"/>"
        "</ROWDATA></DATAPACKET>");
    // No fields are declared beforehand, so the data set has to take its structure from the
    // packet.
    TClientDataSet cds(nullptr);
    cds.SetXMLData(xml);
    EXPECT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(cds.FieldByName("COD_EMPR")->DataType(), ftSmallint);
    // The name is looked up in lower case, and the value must come as a smallint variant, not just
    // as some integer.
    EXPECT_EQ(cds.FieldByName("cod_empr")->Value().VarType(), Variant::varSmallint);
    EXPECT_EQ(cds.FieldByName("NOM_EMPR")->Size(), 80);
    EXPECT_EQ(cds.FieldByName("FEC_PROC")->AsDateTime(), EncodeDate(2019, 5, 3) + EncodeTime(10, 45, 0, 0));
    EXPECT_EQ(cds.FieldByName("TEX_EROR")->AsString(), QStringLiteral("Error 1"));
    // The load leaves the cursor on the first row. The second row gives COD_EMPR alone, so its
    // memo is null both through the field and as a variant.
    cds.Next();
    EXPECT_TRUE(cds.FieldByName("TEX_EROR")->IsNull());
    EXPECT_TRUE(cds.FieldByName("TEX_EROR")->Value().IsNull());
}

// Large packets are written in parts and their rows scanned straight from the text; the
// text and the rows must be those of the one-piece path, and a bad value late in the
// rows must be reported as the XML reader reports it.
TEST(DataPacket, LargePacketsReadAndWriteAsInOnePiece)
{
    TFieldDefs defs;
    defs.Add(QStringLiteral("COD"), ftInteger);
    defs.Add(QStringLiteral("NOM"), ftString, 20);
    defs.Add(QStringLiteral("FEC"), ftDateTime);
    defs.Add(QStringLiteral("VAL"), ftFloat);
    const int rows = 30000;
    std::vector<TRecord> records;
    records.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        // The dates advance by 0.001 day, which is 86.4 s or 86400 ms, so each falls on a whole
        // millisecond and the format loses nothing. VAL is null when the index is a multiple of 7.
        // The angle brackets in NOM force escaping in every row.
        records.push_back(TRecord{qlonglong(i), QStringLiteral("Fila <%1>").arg(i),
                                  EncodeDate(2019, 5, 3) + i / 1000.0, i % 7 ? QVariant(i * 0.25) : QVariant()});
    }
    const QString xml = TDataPacket::Write(defs, records);
    // The blank after ROW keeps ROWDATA out of the count. It works because each row has at least
    // its COD attribute.
    EXPECT_EQ(xml.count(QStringLiteral("<ROW ")), rows);
    const TDataPacketContent content = TDataPacket::Read(xml);
    ASSERT_EQ(content.Records.size(), size_t(rows));
    // These rows are a sample from both ends and the middle. The rest are covered by the second
    // write below, whose text must equal the first. The date tolerance of 1e-8 day is about 0.86
    // ms, still under one millisecond.
    for (int i : {0, 1, 16383, 16384, 20000, rows - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(content.Records[i][0], records[i][0]);
        EXPECT_EQ(content.Records[i][1], records[i][1]);
        EXPECT_NEAR(content.Records[i][2].toDouble(), records[i][2].toDouble(), 1e-8);
        EXPECT_EQ(content.Records[i][3].isValid(), records[i][3].isValid());
    }
    // The same packet written again is the same text.
    EXPECT_EQ(TDataPacket::Write(content.FieldDefs, content.Records), xml);

    // The value replaced is COD="29990", which stands at index 29990 and so in row 29991 of the
    // message, that is rows - 9. The closing quote in the search text ties it to the whole number.
    // Without the check that it occurs, a failed replacement would look like a reader that accepts
    // bad values.
    QString bad = xml;
    const QString late = QStringLiteral("COD=\"%1\"").arg(rows - 10);
    ASSERT_TRUE(bad.contains(late));
    bad.replace(late, QStringLiteral("COD=\"abc\""));
    EXPECT_EQ(Message([&] { TDataPacket::Read(bad); }),
              QStringLiteral("Invalid data packet: 'abc' is not a valid value for field 'COD' (Integer) in row %1")
                  .arg(rows - 9));
}

// A document type declaration may give a row's attributes their defaults: every row
// of the packet gets them, however many cores read it.
TEST(DataPacket, ADocumentTypeDeclarationReachesEveryRow)
{
    TFieldDefs defs;
    defs.Add(QStringLiteral("COD"), ftInteger);
    defs.Add(QStringLiteral("NOM"), ftString, 20);
    defs.Add(QStringLiteral("TXT"), ftString, 40);
    const int rows = 80000;
    std::vector<TRecord> records;
    records.reserve(rows);
    for (int i = 0; i < rows; ++i)
        records.push_back(TRecord{qlonglong(i), QVariant(), QStringLiteral("texto de la fila %1").arg(i)});
    QString xml = TDataPacket::Write(defs, records);
    // A document type declaration has to stand after the XML declaration and before the root
    // element, so it is inserted just past the two characters that end the former.
    const qsizetype prolog = xml.indexOf(QLatin1String("?>")) + 2;
    xml.insert(prolog, QLatin1String("<!DOCTYPE DATAPACKET [<!ATTLIST ROW NOM CDATA \"defecto\">]>"));
    const TDataPacketContent content = TDataPacket::Read(xml);
    ASSERT_EQ(content.Records.size(), size_t(rows));
    // All rows are checked, not a sample, because a part of the text read without the declaration
    // would leave nulls only in its own stretch. COD shows that the rows also kept their order.
    for (int i = 0; i < rows; ++i) {
        ASSERT_EQ(content.Records[size_t(i)][1].toString(), QStringLiteral("defecto")) << "row " << i;
        ASSERT_EQ(content.Records[size_t(i)][0].toLongLong(), i);
    }
}

// A character XML 1.0 cannot hold is refused with the field and row it stands in,
// small packet or large, and the characters it can hold travel as they are.
TEST(DataPacket, TextsXmlCannotCarryAreRefusedNamingTheField)
{
    struct Case
    {
        const char *name;
        QString text;
        const char *message; // empty: the text travels unchanged
    };
    const Case cases[] = {
        {"control", QStringLiteral("a\u0001b"), "Field 'NOM' holds a character a data packet cannot carry (U+0001) in row 2"},
        {"escape", QStringLiteral("\u001b[0m"), "(U+001B) in row 2"},
        {"U+FFFE", QString(QChar(0xFFFE)), "(U+FFFE) in row 2"},
        {"U+FFFF", QStringLiteral("x") + QChar(0xFFFF), "(U+FFFF) in row 2"},
        {"lone high surrogate", QStringLiteral("x") + QChar(0xD800), "(U+D800) in row 2"},
        {"lone low surrogate", QString(QChar(0xDC00)) + QStringLiteral("x"), "(U+DC00) in row 2"},
        {"tab, line ends, delete", QStringLiteral("\t\r\n\u007f"), ""},
        {"replacement character", QString(QChar(0xFFFD)), ""},
        {"beyond the basic plane", QString::fromUtf16(u"\U0010FFFD\U0001F600"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFieldDefs defs;
        defs.Add(QStringLiteral("COD"), ftInteger);
        defs.Add(QStringLiteral("NOM"), ftMemo);
        for (const int rows : {3, 40000}) {
            // The rows are alike except the one at index 1, which is row 2 in the messages for
            // both sizes.
            std::vector<TRecord> records(size_t(rows), TRecord{qlonglong(1), QStringLiteral("bien")});
            records[1][1] = c.text;
            if (*c.message) {
                const QString message = Message([&] { TDataPacket::Write(defs, records); });
                EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
            } else {
                const TDataPacketContent content = TDataPacket::Read(TDataPacket::Write(defs, records));
                ASSERT_EQ(content.Records.size(), size_t(rows));
                // Exact equality matters for tab and line ends: written raw in an attribute, XML
                // would turn them into blanks on reading.
                EXPECT_EQ(content.Records[1][1].toString(), c.text);
            }
        }
    }
}

// A packet, or just the end of one, that must be refused. Text starting with <ROW is completed
// with Metadata by the test.
struct BadPacket
{
    const char *name;
    const char *xml;
    const char *message; // a part of the message
};

// Left open on purpose after one good row: a case adds the second row and the closing tags. That
// is why the unknown attribute is reported in row 2.
const char *const Metadata = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                             "<FIELD attrname=\"COD\" fieldtype=\"i2\"/>"
                             "<FIELD attrname=\"FEC\" fieldtype=\"dateTime\"/>"
                             "<FIELD attrname=\"BIN\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
                             "<FIELD attrname=\"OK\" fieldtype=\"boolean\"/>"
                             "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW COD=\"1\"/>";

TEST(DataPacket, BadPacketsRaiseAndLoseNothing)
{
    // The first five cases fail in the document or its field list, the others in a row after a
    // good one has been read. COD is an i2, so 40000 is beyond its limit of 32767, and 20190230
    // has the right form but names no day of the calendar.
    const BadPacket cases[] = {
        {"not XML", "esto no es XML", "Invalid data packet"},
        {"truncated", "<DATAPACKET><METADATA>", "Invalid data packet"},
        {"other root", "<PAQUETE/>", "DATAPACKET expected"},
        {"unknown type", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"xx\"/></FIELDS></METADATA></DATAPACKET>",
         "unknown type 'xx'"},
        {"unnamed field", "<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
         "without attrname"},
        {"row names no field", "<ROW COD=\"2\" NADA=\"x\"/></ROWDATA></DATAPACKET>", "row 2 has the attribute 'NADA'"},
        {"text for an integer", "<ROW COD=\"abc\"/></ROWDATA></DATAPACKET>", "'abc' is not a valid value for field 'COD'"},
        {"integer out of range", "<ROW COD=\"40000\"/></ROWDATA></DATAPACKET>", "'40000' is not a valid value"},
        {"ISO date", "<ROW FEC=\"2019-05-03\"/></ROWDATA></DATAPACKET>", "field 'FEC'"},
        {"impossible date", "<ROW FEC=\"20190230T10:00:00000\"/></ROWDATA></DATAPACKET>", "field 'FEC'"},
        {"bad base64", "<ROW BIN=\"@@@\"/></ROWDATA></DATAPACKET>", "field 'BIN'"},
        {"bad boolean", "<ROW OK=\"quizás\"/></ROWDATA></DATAPACKET>", "field 'OK'"},
    };
    for (const BadPacket &c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet cds(nullptr);
        cds.SetName(QStringLiteral("CdsRptErrorAux"));
        // Each case starts from an open data set with one posted row and a structure unlike the
        // packet's, so a load that touched either before failing would show.
        cds.FieldDefs().Add(QStringLiteral("TEX_EROR"), ftMemo);
        cds.CreateDataSet();
        cds.Append();
        cds.FieldByName("TEX_EROR")->SetAsString(QStringLiteral("antes"));
        cds.Post();
        QString xml = QString::fromUtf8(c.xml);
        if (xml.startsWith(QLatin1String("<ROW")))
            xml = QString::fromUtf8(Metadata) + xml;
        const QString message = Message([&] { cds.SetXMLData(xml); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // Asserted, since the checks that follow read from an open data set.
        ASSERT_TRUE(cds.Active());
        EXPECT_EQ(cds.RecordCount(), 1);
        EXPECT_EQ(cds.FieldByName("TEX_EROR")->AsString(), QStringLiteral("antes"));
    }
}

// A data set whose structure is declared by code keeps its declared fields; a packet
// that lacks one of them cannot be loaded into it.
TEST(DataPacket, PersistentFieldsAreMatchedByName)
{
    TClientDataSet cds(nullptr);
    cds.SetName(QStringLiteral("CdsRptErrorAux"));
    // Declared after the data set it is attached to, so it is destroyed first.
    TMemoField text(nullptr);
    text.SetFieldName(QStringLiteral("TEX_EROR"));
    text.SetDisplayLabel(QStringLiteral("Error"));
    text.SetDataSet(&cds);

    TFieldDefs defs;
    // The packet has one field too many and spells the other in lower case, with type string where
    // the declared field is a memo. All three differences must be accepted: OTRO gets no field
    // object and the text arrives in the declared one.
    defs.Add(QStringLiteral("OTRO"), ftInteger);
    defs.Add(QStringLiteral("tex_eror"), ftString, 30);
    cds.SetXMLData(TDataPacket::Write(defs, {TRecord{qlonglong(1), QStringLiteral("uno")}}));
    EXPECT_EQ(cds.FieldCount(), 1);
    EXPECT_EQ(cds.Fields(0), &text);
    EXPECT_EQ(text.AsString(), QStringLiteral("uno"));
    EXPECT_EQ(text.DisplayLabel(), QStringLiteral("Error"));
    EXPECT_EQ(cds.FindField(QStringLiteral("OTRO")), nullptr);

    TFieldDefs lacking;
    lacking.Add(QStringLiteral("OTRO"), ftInteger);
    EXPECT_EQ(Message([&] { cds.SetXMLData(TDataPacket::Write(lacking, {})); }),
              QStringLiteral("CdsRptErrorAux: Field 'TEX_EROR' not found"));
    // A packet that parses but does not fit the declared fields leaves the data set closed, unlike
    // the unreadable ones above, which leave the old rows in place.
    EXPECT_FALSE(cds.Active());

    TFieldDefs wrongType;
    // The name matches here and the type does not. A string may fill a memo, as above, but a
    // moment may not.
    wrongType.Add(QStringLiteral("TEX_EROR"), ftDateTime);
    EXPECT_TRUE(Message([&] { cds.SetXMLData(TDataPacket::Write(wrongType, {})); })
                    .contains(QStringLiteral("Type mismatch for field 'TEX_EROR'")));
}

TEST(DataPacket, SavesAndLoadsFiles)
{
    TClientDataSet cds(nullptr);
    cds.FieldDefs().Add(QStringLiteral("TXT_ERRO"), ftString, 1024);
    cds.CreateDataSet();
    cds.Append();
    // Markup and a double blank would show a missing escape or a collapsed blank after the trip
    // through the file.
    cds.FieldByName("TXT_ERRO")->SetAsString(QStringLiteral("<b>7</b>  mensaje"));
    cds.Post();
    // The process number keeps test processes that run at the same time from sharing a file.
    const QString path = QDir::tempPath() + QStringLiteral("/reinpay-data-packet-%1.xml").arg(QCoreApplication::applicationPid());
    cds.SaveToFile(path);
    TClientDataSet copy(nullptr);
    copy.LoadFromFile(path);
    // Removed before the checks, so one that fails leaves nothing on disk, and the last load finds
    // no file and must raise.
    QFile::remove(path);
    EXPECT_EQ(copy.FieldByName("TXT_ERRO")->AsString(), QStringLiteral("<b>7</b>  mensaje"));
    EXPECT_EQ(copy.FieldByName("TXT_ERRO")->Size(), 1024);
    EXPECT_THROW(copy.LoadFromFile(path), EInOutError);
}

} // namespace
