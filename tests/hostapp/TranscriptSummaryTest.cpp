/*
 * Builds small transcripts by hand and checks the lines that TranscriptSummary writes for them.
 * Packet makes the XML data packet, and ProviderOpening wraps it as the answer of a recorded
 * server call.
 */
#include "TranscriptSummary.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The packet is the value of a string answer, vt 8, so the summary has to parse it out of the
// event.
QJsonObject ProviderOpening(const QString &provider, const QString &commandText, const QString &packet)
{
    return QJsonObject{{QStringLiteral("kind"), QStringLiteral("serverCall")},
                       {QStringLiteral("providerOpening"), true},
                       {QStringLiteral("method"), provider},
                       {QStringLiteral("commandText"), commandText},
                       {QStringLiteral("answer"), QJsonObject{{QStringLiteral("vt"), 8}, {QStringLiteral("value"), packet}}}};
}

// Both fields are declared whichever of them the rows carry. The rows go in unescaped, so they
// must be well-formed ROW elements.
QString Packet(const QString &rows)
{
    return QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                          "<FIELD attrname=\"nro_cont\" fieldtype=\"string\" WIDTH=\"12\"/>"
                          "<FIELD attrname=\"FEC_DEJA\" fieldtype=\"dateTime\"/>"
                          "</FIELDS><PARAMS/></METADATA><ROWDATA>")
           + rows + QStringLiteral("</ROWDATA></DATAPACKET>\n");
}

// The summary names every contract of the contract query, not only the first row.
TEST(TranscriptSummaryTest, ContractsAndLeavingDateComeFromEveryRowOfTheirPackets)
{
    // Three openings: a contract query with two rows, a query with the leaving date, and a
    // contract query without rows.
    const QJsonObject transcript{
        {QStringLiteral("timeline"),
         QJsonArray{ProviderOpening(QStringLiteral("DtsPNmContr"), QStringLiteral("select a.cod_empr"),
                                    Packet(QStringLiteral("<ROW nro_cont=\"000000000701\"/><ROW nro_cont=\"000000000702\"/>"))),
                    ProviderOpening(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT FEC_DEJA FROM NM_SENRE"),
                                    Packet(QStringLiteral("<ROW FEC_DEJA=\"20231031T00:00:00000\"/>"))),
                    ProviderOpening(QStringLiteral("DtsPNmContr"), QStringLiteral("select a.cod_empr"), Packet(QString()))}}};

    const QString summary = TranscriptSummary(transcript);

    EXPECT_TRUE(summary.contains(QStringLiteral("  contracts covered: 000000000701, 000000000702\n"))) << summary.toStdString();
    // The packet's 20231031T00:00:00000 is shortened to its date and written with dashes.
    EXPECT_TRUE(summary.contains(QStringLiteral("  leaving date: 2023-10-31\n"))) << summary.toStdString();
    // A packet without rows still gets its line, with nothing after the colon; the line break in
    // the text keeps the first contract line from matching.
    EXPECT_TRUE(summary.contains(QStringLiteral("  contracts covered: \n"))) << summary.toStdString();
}

} // namespace
