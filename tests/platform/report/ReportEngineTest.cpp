/*
 * Tests a report engine from data rows to finished PDF. Most cases fill a SampleReport or a small
 * hand-built report, prepare it, and then look at the outcome from two sides: the prepared items,
 * which give exact rectangles in millimetres, and the written PDF, whose text, fonts and pixels
 * are read back through PdfProbe. The helpers at the top turn those sources into something to
 * compare, such as the colour at a spot on the sheet or the numbers found in a text. Items can be
 * looked up only after the report has been prepared, since they belong to its prepared pages.
 * Prepared pages count from 0, while rendering takes 1 for the first page.
 */
#include "PdfProbe.h"
#include "SampleReport.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>

#include <numeric>

namespace {

constexpr int ProbeDpi = 50;

// Converts millimetres on the sheet to a pixel of an image rendered at ProbeDpi. For example 185
// mm gives 185 / 25.4 * 50 = 364.2, so pixel 364. An image rendered at another resolution would be
// read at the wrong spot.
QPoint PixelAt(double xMm, double yMm)
{
    return QPoint(qRound(xMm / 25.4 * ProbeDpi), qRound(yMm / 25.4 * ProbeDpi));
}

// Accepts 227 to 239 in each colour channel, so small rendering differences do not matter. The
// range does not meet that of IsWhite: a pixel that falls on dark text is neither shaded nor
// white, and a test asking for both answers notices it.
bool IsShaded(const QImage &page, double xMm, double yMm)
{
    const QColor c = page.pixelColor(PixelAt(xMm, yMm));
    return qAbs(c.red() - 233) <= 6 && qAbs(c.green() - 233) <= 6 && qAbs(c.blue() - 233) <= 6;
}

bool IsWhite(const QImage &page, double xMm, double yMm)
{
    const QColor c = page.pixelColor(PixelAt(xMm, yMm));
    return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
}

// The prepared text item whose text holds `part`, on page `page` (0 for the first).
const TfrxPreparedItem *TextItem(const TfrxReport &report, const QString &part, int page = 0)
{
    // Goes through the items in their stored order and gives the first match. The result points
    // into the prepared pages, so look it up again after the report is prepared anew.
    for (const TfrxPreparedItem &item : report.PreparedPages().Page(page).Items) {
        // Only the lines FirstLine to LastLine are searched, because a block split over pages has
        // one item for each piece. A piece is therefore found only on the page that really shows
        // the wanted line.
        if (item.Kind == TfrxPreparedItem::TKind::Text
            && item.Block->Text(item.FirstLine, item.LastLine).contains(part))
            return &item;
    }
    return nullptr;
}

// Collects the numbers that follow the prefix and one blank, in the order of the text and with
// repeats kept. Comparing the list with 1, 2, 3 and so on thus reveals a lost, doubled or
// misplaced line in one step. The prefix is escaped, so its characters are matched literally.
QList<int> NumbersAfter(const QString &prefix, const QString &text)
{
    QList<int> numbers;
    const QRegularExpression pattern(QRegularExpression::escape(prefix) + QStringLiteral(" (\\d+)\\b"));
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        numbers.append(it.next().captured(1).toInt());
    return numbers;
}

// Encodes a plain image as PNG in memory, in the form a logo field holds. The tests care only
// about the ratio of width to height.
QByteArray PngBlob(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray blob;
    QBuffer buffer(&blob);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return blob;
}

TEST(ReportEngineTest, EmptyDataSetsGiveOnePageWithHeaderAndFooter)
{
    SampleReport sample;
    const QStringList pages = PdfProbe::PageTexts(sample.PrepareToPdf());
    ASSERT_EQ(sample.Report.PreparedPageCount(), 1);
    ASSERT_EQ(pages.size(), 1);
    for (const QString &expected : {QStringLiteral("Compañía de Prueba S.A."), QStringLiteral("NIT: 900123456-7"),
                                    QStringLiteral("Página: 1"), QStringLiteral("Fecha: ") + DateToStr(Date()),
                                    QStringLiteral("Varnel: VReinpay"), QStringLiteral("Usuario: ADMIN"),
                                    QStringLiteral("Varnel by Marbeth")})
        EXPECT_TRUE(pages[0].contains(expected)) << expected.toStdString() << "\n" << pages[0].toStdString();
    // 265.4 mm down the sheet is where the footer begins. The long page test uses the same limit
    // for the end of the body.
    EXPECT_EQ(TextItem(sample.Report, QStringLiteral("Varnel by Marbeth"))->Rect.top(), 279.4 - 10 - 4);
}

TEST(ReportEngineTest, RowsOfTwoDataSetsPrintInOrderWithOddLinesOfEachShaded)
{
    SampleReport sample;
    for (const char *line : {"Lista 1", "Lista 2", "Lista 3"})
        sample.AddListLine(QString::fromUtf8(line));
    sample.Log.AppendRow({1, QStringLiteral("Servidor 1")});
    sample.Log.AppendRow({2, QStringLiteral("Servidor 2")});
    const QString pdf = sample.PrepareToPdf();

    const QString text = PdfProbe::PageTexts(pdf).join(QString());
    // A row that is not found gives -1, which can never exceed last, so a missing row fails here
    // just as one out of order does.
    int last = -1;
    for (const char *row : {"Lista 1", "Lista 2", "Lista 3", "Servidor 1", "Servidor 2"}) {
        const int at = text.indexOf(QString::fromUtf8(row));
        EXPECT_GT(at, last) << row;
        last = at;
    }

    const QImage page = PdfProbe::RenderPage(pdf, 1, ProbeDpi);
    ASSERT_FALSE(page.isNull());
    // Line counting restarts with the second data set. The fourth row printed is the first of its
    // own set and so is shaded; with one count running through both sets it would be an even line
    // and stay white.
    const bool shaded[] = {true, false, true, true, false};
    for (int row = 0; row < 5; ++row) {
        // The sample point must lie inside the row and clear of its text, or the pixel would show
        // a letter instead of the background.
        const double y = SampleReport::BodyTop + row * SampleReport::RowHeight + 3.5;
        EXPECT_EQ(IsShaded(page, 185, y), shaded[row]) << "row " << row;
        EXPECT_EQ(IsWhite(page, 185, y), !shaded[row]) << "row " << row;
    }

    // The first page as a person sees it, for the record of the build.
    const QString binaryDir = qEnvironmentVariable("REINPAY_BINARY_DIR");
    // The picture is written only when the variable names a folder, so a run without it leaves no
    // file behind.
    if (!binaryDir.isEmpty()) {
        const QString screens = QDir(binaryDir).filePath(QStringLiteral("screens"));
        QDir().mkpath(screens);
        EXPECT_TRUE(PdfProbe::RenderPage(pdf, 1, 100).save(QDir(screens).filePath(QStringLiteral("report-first-page.png"))));
    }
}

TEST(ReportEngineTest, TextWithLineBreaksPrintsAsOneGrowingBox)
{
    SampleReport sample;
    sample.AddServerRow(QStringLiteral("Contrato 10: sin salario\r\nContrato 11: sin cargo\r\nContrato 12: sin fecha"));
    sample.AddServerRow(QStringLiteral("Siguiente"));
    const QString pdf = sample.PrepareToPdf();

    const TfrxPreparedItem *grown = TextItem(sample.Report, QStringLiteral("Contrato 10"));
    const TfrxPreparedItem *next = TextItem(sample.Report, QStringLiteral("Siguiente"));
    ASSERT_TRUE(grown && next);
    // LastLine is included in the range, hence the + 1. Each \r\n must count as one break: taking
    // the two characters as separate breaks would give five lines instead of three.
    EXPECT_EQ(grown->LastLine - grown->FirstLine + 1, 3);
    EXPECT_GT(grown->Rect.height(), 5 * 2);
    EXPECT_GE(next->Rect.top(), grown->Rect.bottom());

    const QString text = PdfProbe::PageTexts(pdf).value(0);
    // The blanks allowed around each break absorb the padding of the text extraction, but the
    // break itself is required, so three messages run together on one line would fail.
    const QRegularExpression lines(QStringLiteral("Contrato 10: sin salario\\s*\\n\\s*Contrato 11: sin cargo\\s*\\n\\s*Contrato 12: sin fecha"));
    EXPECT_TRUE(lines.match(text).hasMatch()) << text.toStdString();
}

// Prints the same value twice and changes only the HTML switch. The report is built by hand with a
// single memo, so a bold font in the PDF can come only from the tag and not from some heading.
TEST(ReportEngineTest, OnlyTheHtmlBoxPrintsTheCodeInBold)
{
    const struct {
        bool html;
        const char *printed;
        bool bold;
    } cases[] = {
        {true, "E0451  El contrato no tiene salario", true},
        {false, "<b>E0451</b>  El contrato no tiene salario", false},
    };
    for (const auto &c : cases) {
        // The report is given a pointer to the rows, so they are declared before it and outlive
        // it.
        TfrxMemoryDataSet rows(QStringLiteral("Rows"), {QStringLiteral("TXT")});
        rows.AppendRow({QStringLiteral("<b>E0451</b>  El contrato no tiene salario")});
        TfrxReport report;
        report.AddDataSet(&rows);
        TfrxBand &band = report.Page().AddBand(TfrxBandKind::MasterData, QStringLiteral("MasterData1"));
        band.SetHeight(6);
        band.SetDataSet(&rows);
        TfrxMemoView &memo = band.AddMemo(QStringLiteral("Memo1"));
        memo.SetBounds(0, 1, 195.9, 5);
        memo.SetText(QStringLiteral("[Rows.\"TXT\"]"));
        memo.SetAllowHTMLTags(c.html);
        // The folder is deleted with its content when the pass ends, so text and fonts must be
        // read from the PDF within the same pass.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("bold.pdf"));
        report.PrepareToPdf(pdf);

        // pdftotext gives runs of blanks as one.
        const QString text = PdfProbe::PageTexts(pdf).value(0).simplified();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed).simplified())) << c.html << "\n" << text.toStdString();
        const QStringList fonts = PdfProbe::FontNames(pdf);
        const bool hasBold = std::any_of(fonts.begin(), fonts.end(),
                                         [](const QString &f) { return f.contains(QStringLiteral("Bold")); });
        EXPECT_EQ(hasBold, c.bold) << fonts.join(QLatin1Char(' ')).toStdString();
    }
}

// Values taken from data must reach the paper unchanged. The third line looks like expressions the
// engine does know, and shows that text put in from a field is not expanded a second time.
TEST(ReportEngineTest, MarkupOfAMessagePrintsAsText)
{
    SampleReport sample;
    sample.AddListLine(QStringLiteral("<img src=\"http://servidor/x.png\"> fallo"));
    sample.AddListLine(QStringLiteral("<table><tr><td>celda</td></tr></table>"));
    sample.AddListLine(QStringLiteral("[Page#] [QryGnEmpre.\"NIT_EMPR\"]"));
    const QString text = PdfProbe::PageTexts(sample.PrepareToPdf()).value(0);
    for (const char *literal : {"<img src=\"http://servidor/x.png\"> fallo", "<table><tr><td>celda</td></tr></table>",
                                "[Page#] [QryGnEmpre.\"NIT_EMPR\"]"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(literal))) << literal << "\n" << text.toStdString();
}

TEST(ReportEngineTest, LogoIsCentredInItsBoxAndABrokenOneLeavesItEmpty)
{
    const struct {
        QByteArray blob;
        bool printed;
        QRectF rect; // on the sheet, in millimetres
    } cases[] = {
        {PngBlob(200, 100), true, {10, 12.5, 40, 20}},
        {PngBlob(50, 200), true, {10 + 20 - 3.125, 10, 6.25, 25}},
        {QByteArray("esto no es una imagen"), false, {}},
        {QByteArray(), false, {}},
    };
    for (const auto &c : cases) {
        SampleReport sample;
        // Removes the company row the sample starts with, so the row carrying the logo under test
        // is the only one.
        sample.Company.Clear();
        sample.Company.AppendRow({QStringLiteral("Compañía"), QStringLiteral("1"), c.blob});
        sample.AddListLine(QStringLiteral("Línea"));
        const QString pdf = sample.PrepareToPdf();
        EXPECT_TRUE(PdfProbe::PageTexts(pdf).value(0).contains(QStringLiteral("Línea")));
        const TfrxPreparedItem *picture = nullptr;
        for (const TfrxPreparedItem &item : sample.Report.PreparedPages().Page(0).Items) {
            if (item.Kind == TfrxPreparedItem::TKind::Picture)
                picture = &item;
        }
        // For a broken or empty blob no picture item may exist at all, while the check above shows
        // that the rest of the page is still printed.
        ASSERT_EQ(picture != nullptr, c.printed) << c.blob.size();
        if (picture) {
            EXPECT_NEAR(picture->Rect.left(), c.rect.left(), 0.01);
            EXPECT_NEAR(picture->Rect.top(), c.rect.top(), 0.01);
            EXPECT_NEAR(picture->Rect.width(), c.rect.width(), 0.01);
            EXPECT_NEAR(picture->Rect.height(), c.rect.height(), 0.01);
        }
    }
}

TEST(ReportEngineTest, ManyRowsSplitOverPagesWithHeaderAndFooterOnEach)
{
    SampleReport sample;
    for (int i = 1; i <= 150; ++i)
        sample.AddListLine(QStringLiteral("Fila %1").arg(i));
    // One row of 90 lines is meant to be too tall for the space left on its page, which forces the
    // engine to split a single box.
    QStringList longRow;
    for (int i = 1; i <= 90; ++i)
        longRow.append(QStringLiteral("Renglón %1").arg(i));
    sample.AddServerRow(longRow.join(QStringLiteral("\r\n")));
    const QStringList pages = PdfProbe::PageTexts(sample.PrepareToPdf());

    ASSERT_EQ(pages.size(), sample.Report.PreparedPageCount());
    ASSERT_GE(pages.size(), 5);
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Página: %1").arg(p + 1))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Compañía de Prueba S.A."))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Varnel by Marbeth"))) << p;
    }
    // The pages are joined before searching, so the numbering is checked across the page breaks,
    // where a line could be dropped or printed twice.
    QList<int> rows = NumbersAfter(QStringLiteral("Fila"), pages.join(QString()));
    QList<int> lines = NumbersAfter(QStringLiteral("Renglón"), pages.join(QString()));
    QList<int> expectedRows(150), expectedLines(90);
    std::iota(expectedRows.begin(), expectedRows.end(), 1);
    std::iota(expectedLines.begin(), expectedLines.end(), 1);
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(lines, expectedLines);
    // The long row began on one page and ended on a later one.
    auto pageOf = [&sample](const QString &part) {
        for (int p = 0; p < sample.Report.PreparedPageCount(); ++p) {
            if (TextItem(sample.Report, part, p))
                return p;
        }
        return -1;
    };
    const int first = pageOf(QStringLiteral("Renglón 1\nRenglón 2\n"));
    ASSERT_GE(first, 0);
    // pageOf gives -1 when nothing is found, and first is at least 0 here, so a missing last line
    // fails too.
    EXPECT_GT(pageOf(QStringLiteral("Renglón 90")), first);

    // No body item reaches into the footer.
    for (int p = 0; p < sample.Report.PreparedPageCount(); ++p) {
        for (const TfrxPreparedItem &item : sample.Report.PreparedPages().Page(p).Items) {
            // Only fills are held to the limit, because the footer's own text lies below it. The
            // 0.001 allows for rounding when heights are added up.
            if (item.Kind == TfrxPreparedItem::TKind::Fill) {
                EXPECT_LE(item.Rect.bottom(), 279.4 - 10 - 4 + 0.001) << p;
            }
        }
    }
}

TEST(ReportEngineTest, GrownCompanyNameMovesDownTheObjectsItOverlaps)
{
    SampleReport sample;
    sample.Company.Clear();
    sample.Company.AppendRow({QStringLiteral("Compañía de Transportes, Servicios Generales y Suministros "
                                             "Industriales del Occidente de la República, Sucursal de las Provincias del "
                                             "Norte, del Centro y de la Costa del Pacífico S.A.S."),
                              QStringLiteral("1"), QByteArray()});
    sample.AddListLine(QStringLiteral("Primera"));
    sample.Report.PrepareReport();

    const TfrxPreparedItem *name = TextItem(sample.Report, QStringLiteral("Compañía"));
    // The name box is designed 5 mm high; whatever exceeds that is growth, which the objects under
    // it must move down by.
    const double growth = name->Rect.height() - 5;
    ASSERT_GT(growth, 1.0);
    // The header grows only as far as its lowest object now reaches past 25 mm.
    const double headerGrowth = qMax(0.0, 16 + 4 + growth - 25);
    const struct {
        const char *text;
        double designedTop;
        double shift;
    } cases[] = {
        {"NIT: 1", 10 + 8, growth},
        {"Página: 1", 10 + 8, 0},
        {"Fecha: ", 10 + 12, 0},
        {"Primera", SampleReport::BodyTop + 1, headerGrowth},
    };
    // Without real header growth the expected shift of the first row would be 0, and the case
    // would prove nothing about the body moving.
    ASSERT_GT(headerGrowth, 0.0);
    for (const auto &c : cases) {
        const TfrxPreparedItem *item = TextItem(sample.Report, QString::fromUtf8(c.text));
        ASSERT_NE(item, nullptr) << c.text;
        EXPECT_NEAR(item->Rect.top(), c.designedTop + c.shift, 0.001) << c.text;
    }
}

// The callback is asked for every name tried here, even those the engine can answer by itself.
// Setting the value replaces the engine's answer; leaving it alone lets the engine supply its own.
// Names arrive without the square brackets, as in Page#.
TEST(ReportEngineTest, ValueCallbackAnswersFirstAndUntouchedValuesFallToTheEngine)
{
    const struct {
        const char *name;
        const char *answer; // null: left untouched
        const char *printed;
    } cases[] = {
        {"gStTituloReporte", "Reporte de Inconsistencias Liquidador por Reintegro.",
         "Reporte de Inconsistencias Liquidador por Reintegro."},
        {"gStTituloReporte", nullptr, "Página: 1"},
        {"Page#", "7", "Página: 7"},
        {"CdsRptErrores.\"TXT_ERRO\"", "Respuesta", "Respuesta"},
        {"CdsRptErrores.\"TXT_ERRO\"", nullptr, "Línea de la lista"},
        {"gStNomProg", nullptr, "Varnel: VReinpay"},
    };
    for (const auto &c : cases) {
        SampleReport sample;
        sample.AddListLine(QStringLiteral("Línea de la lista"));
        QStringList asked;
        sample.Report.SetOnGetValue([&](const QString &name, QVariant &value) {
            asked.append(name);
            if (c.answer && name == QString::fromUtf8(c.name))
                value = QString::fromUtf8(c.answer);
        });
        const QString text = PdfProbe::PageTexts(sample.PrepareToPdf()).value(0);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << c.name << "\n" << text.toStdString();
        EXPECT_TRUE(asked.contains(QString::fromUtf8(c.name))) << c.name;
    }
}

TEST(ReportEngineTest, FailedPreparingRaisesAndKeepsThePagesBefore)
{
    SampleReport sample;
    // A good first run provides the page that must survive the failures below.
    sample.Report.PrepareReport();
    ASSERT_EQ(sample.Report.PreparedPageCount(), 1);

    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"[NoExiste]", "Variable desconocida en el informe: NoExiste"},
        {"[Otro.\"X\"]", "El informe no tiene el conjunto de datos \"Otro\""},
        {"[QryGnEmpre.\"NO_HAY\"]", "El conjunto de datos \"QryGnEmpre\" no tiene el campo \"NO_HAY\""},
    };
    for (const auto &c : cases) {
        // Each case overwrites the text of the page number memo, so nothing has to be restored in
        // between. After a failure "Página: 1" can only come from the first run.
        sample.PageNumber->SetText(QString::fromUtf8(c.text));
        try {
            sample.Report.PrepareReport();
            // Reached only if preparing did not raise, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(sample.Report.PreparedPageCount(), 1);
        EXPECT_NE(TextItem(sample.Report, QStringLiteral("Página: 1")), nullptr);
    }
    // The memo still holds the last bad expression, yet the error expected is the one for a file
    // that cannot be written.
    EXPECT_THROW(sample.Report.ExportToPdf(QStringLiteral("/no/existe/informe.pdf")), EInOutError);
}

} // namespace
