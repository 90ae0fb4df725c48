/*
 * Runs the error report of TDtmGnLibre from end to end and inspects the PDF it yields. A test puts
 * lines in the client's list or rows in the log table, then Reporte() opens the company, queues a
 * script for the modal preview and calls GenerarRptError(); the script exports the PDF while the
 * preview is up. The helpers then read that PDF as text, as pixels or as font weights. The last
 * test drives the report's data set adapter alone, without the fixture.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/DemoDatabaseFolder.h"
#include "tests/platform/report/PdfProbe.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/ProviderRegistry.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/report/DBDataset.h"
#include "platform/report/Report.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"
#include "servers/common/ServerFaults.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>


namespace {

// Names the server for the connection and also for the injected fault; the two must agree or the
// fault would not hit these calls.
const QString ServerName = QStringLiteral("VReinpay.VReinpayDmr");
const QString TituloModulo = QStringLiteral("Reporte de Inconsistencias Liquidador por Reintegro.");
constexpr qint16 Empresa = 1;
constexpr qint32 Sesion = 501; // no demonstration row belongs to it

// Geometry of the report's body, in millimetres from the sheet's corner: the header
// ends 25 mm below the top margin and each row's text box starts 1 mm into its band.
constexpr double CuerpoMm = 10 + 25;
constexpr double FilaMm = 6;
// One pixel is 0.254 mm at this resolution, which bounds how finely a position can be checked.
constexpr int Dpi = 100;

int Px(double mm)
{
    // For example, 10 mm is 39.37 pixels and becomes column 39.
    return qRound(mm * Dpi / 25.4);
}

bool Sombreada(const QImage &page, double xMm, double yMm)
{
    // The colour must match exactly, so the sampled point has to lie on bare background; a glyph
    // or its smoothed edge there would read as not shaded.
    return page.pixelColor(Px(xMm), Px(yMm)) == QColor(233, 233, 233);
}

// The box of non-white pixels inside a rectangle of the page, in millimetres.
QRectF Tinta(const QImage &page, const QRectF &mm)
{
    // Starts as a null rectangle, which a union ignores, so the first inked pixel alone sets the
    // box. Grey row shading is not white and therefore counts as ink.
    QRect ink;
    for (int y = Px(mm.top()); y < Px(mm.bottom()); ++y)
        for (int x = Px(mm.left()); x < Px(mm.right()); ++x)
            if (page.pixelColor(x, y) != QColor(Qt::white))
                ink |= QRect(x, y, 1, 1);
    const double f = 25.4 / Dpi;
    // An area that is all white gives a null rectangle, which callers test with isNull().
    return ink.isNull() ? QRectF() : QRectF(ink.left() * f, ink.top() * f, ink.width() * f, ink.height() * f);
}

// The lines of a page's text with their blanks trimmed, empty lines left out.
QStringList Lineas(const QString &page)
{
    QStringList lines;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        // simplified() also folds inner runs of blanks into one, so expected lines are written
        // with single blanks whatever gaps the PDF text has.
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    }
    return lines;
}

// The texts of the first page printed in a bold font and those printed in another,
// as poppler's XML output marks them.
struct Pesos
{
    QStringList bold;
    QStringList plain;
};

// Runs poppler's pdftohtml on page one and sorts its text runs by weight. A run that mixes both is
// split: a bold 15 followed by a normal message gives "15" in bold and the message in plain. The
// program must be on the path; if it does not finish, the test is marked failed and the parsing
// goes on with whatever output there is.
Pesos PesosDeTextos(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                                QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                QStringLiteral("1"), pdf});
    EXPECT_TRUE(process.waitForFinished(60000));
    const QString xml = QString::fromUtf8(process.readAllStandardOutput());
    // The lazy match stops at the nearest closing tag; a greedy one would swallow several runs of
    // the same line as one.
    static const QRegularExpression text(QStringLiteral("<text [^>]*>(.*?)</text>"));
    static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    Pesos pesos;
    for (const auto &run : text.globalMatch(xml)) {
        const QString content = run.captured(1);
        for (const auto &b : bold.globalMatch(content))
            pesos.bold.append(b.captured(1).remove(tag).trimmed());
        // Works on a copy because remove() edits in place. The bold parts go out with their
        // content first, then the remaining tags without theirs; in the other order the bold text
        // would be taken as plain.
        const QString plain = QString(content).remove(bold).remove(tag).trimmed();
        if (!plain.isEmpty())
            pesos.plain.append(plain);
    }
    return pesos;
}

// The general library's error report over the module server's stand-in: the company
// row through "DtsPGnEmpre", the log rows through "DtsPGnDloge", and the preview
// answered by a script that writes the report it was shown to a PDF file.
class ReporteTest : public ::testing::Test
{
protected:
    ReporteTest()
    {
        connection.SetServerNameProperty(ServerName);
        connection.Open();
        company.SetName(QStringLiteral("QryGnEmpre"));
        company.SetProviderName(QStringLiteral("DtsPGnEmpre"));
        company.SetRemoteServer(&connection);
        company.Params().CreateParam(ftSmallint, QStringLiteral("PSMCOD_EMPR"), ptInput);

        auto scripted = std::make_unique<TScriptedDialogService>();
        // The application takes ownership of the service, so this raw pointer is for looking at
        // calls and queueing scripts, and is valid only until the destructor replaces the service.
        service = scripted.get();
        Application->SetDialogService(std::move(scripted));

        // Values that the report prints; tests overwrite some of them before they call Reporte().
        lib.gStCodProg = QStringLiteral("VReinpay");
        lib.gStCodUsua = QStringLiteral("ADMIN");
        lib.gSmCodigoEmpresa = Empresa;
        lib.gStTituloRpt = TituloModulo;
        lib.InicLog();
    }
    ~ReporteTest() override
    {
        // Runs before the members are destroyed, so lib and the data sets go away with no scripted
        // service installed.
        Application->SetDialogService(nullptr);
        // Faults are set through static calls and not on this fixture, so they are cleared here to
        // keep them from the next test.
        ServerFaults::clearAll();
    }

    void AbrirEmpresa(qint16 codigo)
    {
        // Closed first so that Open() fetches again with the new code. Tests that change the
        // company row between two reports depend on this.
        company.Close();
        company.Params().ParamByName(QStringLiteral("PSMCOD_EMPR")).SetAsSmallInt(codigo);
        company.Open();
    }

    // A log row of the server as the database log writes it; CR LF stays in the text.
    void FilaServidor(QString texto, qint32 sesion = Sesion)
    {
        // The message goes in through the last arg() call, so a percent sign followed by a digit
        // inside it is not taken for a placeholder. Its single quotes are doubled for SQL, which
        // is why the parameter is a copy.
        const QString sql = QStringLiteral(
            "INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
            "RMT_THRD, TXT_ERRO) VALUES ('ADMIN', '2024-03-01T10:00:00.000', 'A', %1, %2, 'ADMIN   ', 'VREINPAY', "
            "'2024-03-01T00:00:00.000', 0, '%3')")
            .arg(Empresa).arg(sesion).arg(texto.replace(QLatin1Char('\''), QStringLiteral("''")));
        // A fatal assertion in a helper leaves only the helper; the calling test runs on, already
        // marked as failed.
        ASSERT_TRUE(folder.exec(sql)) << sql.left(300).toStdString();
    }

    // Runs the report as the error button does; the preview writes what it shows.
    QString Reporte(qint16 codigoEmpresa = Empresa, const QString &nombre = QStringLiteral("reporte.pdf"))
    {
        AbrirEmpresa(codigoEmpresa);
        // Reports with the same name share one path, so a test that calls this in a loop reads
        // each PDF before it asks for the next.
        const QString path = pdfs.filePath(nombre);
        // Queued before the report starts, because GenerarRptError() opens the preview itself. The
        // script runs inside that call, while the prepared pages exist and the captured local path
        // is still alive.
        service->QueueModal([&](QDialog &) {
            lib.RptErrores->ExportToPdf(path);
            return int(QDialog::Rejected);
        });
        lib.GenerarRptError(Sesion, &company, false);
        return path;
    }

    // Members are destroyed in reverse order: lib goes before the company data set and the
    // connection it refers to, and the COM apartment outlives them all.
    TComApartment apartment;
    DemoDatabaseFolder folder;
    QTemporaryDir pdfs;
    SDCOMConnection connection{nullptr};
    SClientDataSet company{nullptr};
    TDtmGnLibre lib{nullptr};
    TScriptedDialogService *service = nullptr;
};

TEST_F(ReporteTest, WithoutLinesOrRowsOnePageWithHeaderAndFooter)
{
    const QString pdf = Reporte();

    // Exactly one dialog call means that no message box came up beside the preview.
    ASSERT_EQ(service->Calls().size(), 1u);
    EXPECT_EQ(service->Calls()[0].Kind, TScriptedDialogService::TCallKind::Modal);
    const QStringList pages = PdfProbe::PageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(lib.RptErrores->PreparedPageCount(), 1);
    const QString page = pages[0];
    // The labels of date and time are checked without their values because those follow the clock;
    // the date has its own check below.
    for (const char *text : {"VARNEL DEMOSTRACION S.A.", "NIT: 900123456", "Reporte de Inconsistencias Liquidador",
                             "Página: 1", "Fecha: ", "Hora: ", "Varnel: VReinpay", "Usuario: ADMIN",
                             "Varnel by Marbeth", "Varnel Ltda."})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    EXPECT_TRUE(page.contains(DateToStr(Date())));

    // Nothing but the header's lines and the footer's: no body row, no definition line.
    const QStringList lines = Lineas(page);
    // Fatal, since the checks below index the last two lines.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Varnel: VReinpay"))) << lines.last().toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("Hora: "))) << lines.join('|').toStdString();
    // This point, 38.5 mm down, is where a first body row would be shaded, so its absence shows
    // that no empty band was printed.
    EXPECT_FALSE(Sombreada(PdfProbe::RenderPage(pdf, 1, Dpi), 200, CuerpoMm + 3.5));
}

TEST_F(ReporteTest, ListLinesThenServerRowsWithOddLinesOfEachBandShaded)
{
    for (const char *line : {"Línea uno de la lista", "Línea dos de la lista", "Línea tres de la lista"})
        lib.GrabarLogQ2Cli(QString::fromUtf8(line));
    FilaServidor(QStringLiteral("Fila uno del servidor"));
    FilaServidor(QStringLiteral("Fila dos del servidor"));

    const QString pdf = Reporte();

    const QStringList pages = PdfProbe::PageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Each search starts where the previous row was found, which checks order as well as presence.
    // A missing row gives -1, fails its own check and leaves the start where it was for the rest.
    int from = 0;
    for (const char *row : {"Línea uno de la lista", "Línea dos de la lista", "Línea tres de la lista",
                            "Fila uno del servidor", "Fila dos del servidor"}) {
        const int at = pages[0].indexOf(QString::fromUtf8(row), from);
        EXPECT_GT(at, from) << row;
        from = qMax(from, at);
    }
    const QImage page = PdfProbe::RenderPage(pdf, 1, Dpi);
    // The count of odd and even starts again with the server's band: rows three and four are the
    // third of the list and the first of the server, so two shaded rows touch.
    const bool shaded[] = {true, false, true, true, false};
    for (int row = 0; row < 5; ++row) {
        // Samples the middle of each text box: 38.5 mm for the first row, 44.5 for the second and
        // 62.5 for the fifth. This holds only while each row has the height of a single line.
        const double y = CuerpoMm + row * FilaMm + 1 + 2.5;
        EXPECT_EQ(Sombreada(page, 200, y), shaded[row]) << "row " << row + 1;
    }
    EXPECT_FALSE(Sombreada(page, 200, CuerpoMm + 5 * FilaMm + 3.5)) << "below the last row";
    EXPECT_EQ(lib.CdsRptErrores->RecordCount(), 3) << "the report leaves the list as it was";

    // Keeps an image of the page for people to look at; the test checks that it was written, not
    // what it shows.
    const QString screens = qEnvironmentVariable("REINPAY_BINARY_DIR") + QStringLiteral("/screens");
    ASSERT_TRUE(QDir().mkpath(screens));
    EXPECT_TRUE(PdfProbe::RenderPage(pdf, 1, Dpi).save(screens + QStringLiteral("/error-report-first-page.png")));
}

TEST_F(ReporteTest, ServerRowOfSeveralLinesPrintsAsOneGrowingBox)
{
    FilaServidor(QStringLiteral("Primera línea del error\r\nSegunda línea del error\r\nTercera línea del error"));
    FilaServidor(QStringLiteral("Fila siguiente"));

    const QString pdf = Reporte();

    // value() yields an empty string for an index out of range, so a missing page or line fails a
    // comparison instead of ending the program.
    const QStringList lines = Lineas(PdfProbe::PageTexts(pdf).value(0));
    const int first = lines.indexOf(QStringLiteral("Primera línea del error"));
    ASSERT_GE(first, 0) << lines.join('|').toStdString();
    EXPECT_EQ(lines.value(first + 1), QStringLiteral("Segunda línea del error"));
    EXPECT_EQ(lines.value(first + 2), QStringLiteral("Tercera línea del error"));
    EXPECT_EQ(lines.value(first + 3), QStringLiteral("Fila siguiente"));

    // The first row's shading runs down past its third line, beyond a 6 mm band, and
    // the next row, not shaded, starts below it.
    const QImage page = PdfProbe::RenderPage(pdf, 1, Dpi);
    // A band of one line would end at 41 mm. Grey at 47 mm and none at 52 mm put the end of the
    // grown box between the two.
    EXPECT_TRUE(Sombreada(page, 200, CuerpoMm + 1 + 11));
    EXPECT_FALSE(Sombreada(page, 200, CuerpoMm + 1 + 16));
    // Covers 35 to 65 mm down the page. The measured height takes in the grey of the first box as
    // well as the letters.
    const QRectF rows = Tinta(page, QRectF(10, CuerpoMm, 150, 30));
    EXPECT_GT(rows.height(), 15) << "four lines of text, three of them in the first box";
}

TEST_F(ReporteTest, CodedLinePrintsItsCodeInBoldAndItsMessageInTheNormalWeight)
{
    // The blanks around the message do not affect the result, because PesosDeTextos() trims each
    // run.
    lib.GrabarLogCli(Variant(15), QStringLiteral("  Contrato sin salario asignado  "));

    const Pesos pesos = PesosDeTextos(Reporte());

    // The list must hold an entry that is exactly "15", so the code has to be a bold run with
    // nothing else bold in it. The last check looks for a fragment anywhere in the bold text, to
    // catch a message that is bold in part.
    EXPECT_TRUE(pesos.bold.contains(QStringLiteral("15"))) << pesos.bold.join('|').toStdString();
    EXPECT_TRUE(pesos.plain.contains(QStringLiteral("Contrato sin salario asignado"))) << pesos.plain.join('|').toStdString();
    EXPECT_FALSE(pesos.bold.join('|').contains(QStringLiteral("Contrato")));
}

TEST_F(ReporteTest, TitleOfOneBlankPrintsTheReportsOwnTitle)
{
    // Only a title of exactly one blank is replaced by the report's own; an empty one and one of
    // two blanks print nothing.
    const struct
    {
        const char *title;
        const char *printed; // null: no title text at all
    } cases[] = {
        {" ", "Reporte Errores"},
        {"", nullptr},
        {"  ", nullptr},
        {"Reporte de Inconsistencias Liquidador por Reintegro.", "Reporte de Inconsistencias Liquidador por Reintegro."},
    };
    for (const auto &c : cases) {
        lib.gStTituloRpt = QString::fromUtf8(c.title);
        const QString page = PdfProbe::PageTexts(Reporte()).value(0);
        if (c.printed) {
            EXPECT_TRUE(page.contains(QString::fromUtf8(c.printed))) << "[" << c.title << "]";
        }
        // The word appears nowhere else on the page, so its absence proves that no title was
        // printed.
        EXPECT_EQ(page.contains(QStringLiteral("Reporte")), c.printed != nullptr) << "[" << c.title << "]";
    }
}

TEST_F(ReporteTest, ValueCallbackAnswersTheFourNamesExactly)
{
    lib.gStCodUsua = QStringLiteral("JPEREZ");
    lib.gStCodProg = QStringLiteral("VReinpay");
    lib.gStTituloRpt = QStringLiteral(" ");
    lib.gStRptDefinicion = QStringLiteral("Definición");
    // Names match by exact case, and they are not all names of fields: gStNomProg answers with the
    // value of gStCodProg, while gStCodProg itself is not answered. The title of one blank is
    // replaced here just as on the printed page.
    const struct
    {
        const char *name;
        QVariant value; // invalid: left to the engine
    } cases[] = {
        {"gStCodUsua", QStringLiteral("JPEREZ")},
        {"gStNomProg", QStringLiteral("VReinpay")},
        {"gStTituloReporte", QStringLiteral("Reporte Errores")},
        {"gStRptDefinicion", QString::fromUtf8("Definición")},
        {"gstcodusua", QVariant()},
        {"GSTNOMPROG", QVariant()},
        {"gStCodProg", QVariant()},
        {"gStDateFormat", QVariant()},
        {"gSmCodEmpr", QVariant()},
        {"Page#", QVariant()},
        {"CdsRptErrores.\"TXT_ERRO\"", QVariant()},
    };
    for (const auto &c : cases) {
        QVariant value;
        lib.RptErroresGetValue(QString::fromUtf8(c.name), value);
        EXPECT_EQ(value, c.value) << c.name;
    }
    // The loop starts from an invalid value and could not tell an untouched one from one that was
    // reset. A value set beforehand shows that an unknown name leaves it alone.
    QVariant kept = 42;
    lib.RptErroresGetValue(QStringLiteral("Line"), kept);
    EXPECT_EQ(kept, QVariant(42));
}

TEST_F(ReporteTest, MarkupOfAMessagePrintsAsText)
{
    // One message goes through the client's list and two through the server's rows, so both bands
    // are covered.
    lib.GrabarLogQ2Cli(QStringLiteral("Ver <img src=\"file:///etc/logo.png\"> ahora"));
    FilaServidor(QStringLiteral("<table><tr><td>celda</td></tr></table> y <a href=\"x\">enlace</a>"));
    // Both brackets hold names the report engine knows; if expanded, the page number and the
    // company's name would stand in their place.
    FilaServidor(QStringLiteral("Corchetes [Page#] y [QryGnEmpre.\"NOM_EMPR\"] sin expandir"));

    const QString page = PdfProbe::PageTexts(Reporte()).value(0);

    for (const char *text : {"Ver <img src=\"file:///etc/logo.png\"> ahora",
                             "<table><tr><td>celda</td></tr></table> y <a href=\"x\">enlace</a>",
                             "Corchetes [Page#] y [QryGnEmpre.\"NOM_EMPR\"] sin expandir"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

TEST_F(ReporteTest, LinesOfAnyLengthAndCharacterRenderOverSeveralPages)
{
    QString any;
    // 7919 and 1376 (0x560) share no factor, so the steps reach each code from 0x20 to 0x57F
    // before repeating, and 3000 characters go round more than twice. For i = 1 the remainder is
    // 1039, which gives 0x42F, a Cyrillic capital. The order is scattered yet the same in each
    // run.
    for (int i = 0; i < 3000; ++i)
        any += QChar(0x20 + (i * 7919) % 0x560); // Latin, Greek and Cyrillic, brackets and tags among them
    lib.GrabarLogQ2Cli(any);
    // The null character comes first, so text cut at it would lose the words checked at the end.
    // The tags close what was never opened and open what is never closed.
    lib.GrabarLogQ2Cli(QString(QChar(0)) + QStringLiteral("\t\x1b[0m</b><b><i>sin cierre"));
    QString largo;
    // All 400 lines form one row, so the row itself has to break across pages.
    for (int i = 1; i <= 400; ++i)
        largo += QStringLiteral("Detalle %1 del error del contrato\r\n").arg(i);
    FilaServidor(largo);
    FilaServidor(QStringLiteral("Última fila"));

    const QString pdf = Reporte();

    const QStringList pages = PdfProbe::PageTexts(pdf);
    ASSERT_GE(pages.size(), 6) << "400 lines of one row split over pages";
    // The engine's own count must agree with the pages that really reached the PDF.
    EXPECT_EQ(lib.RptErrores->PreparedPageCount(), pages.size());
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Página: %1").arg(p + 1))) << "page " << p + 1;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Varnel by Marbeth"))) << "page " << p + 1;
    }
    const QString all = pages.join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Detalle 400 del error")));
    // The row after the long one must follow its end, on the last page, and not be lost in the
    // split.
    EXPECT_TRUE(pages.last().contains(QString::fromUtf8("Última fila")));
    EXPECT_TRUE(all.contains(QStringLiteral("sin cierre")));
}

TEST_F(ReporteTest, LogoCentredInItsBoxAndABlobThatIsNoImageLeavesTheBoxEmpty)
{
    const struct
    {
        const char *blob; // SQL value of BMP_REPO for company 1; null: as the demonstration stores it
        bool ink;
    } cases[] = {
        {nullptr, true},
        {"x'00010203FFFE'", false},
        {"x'89504E470D0A1A0A0000'", false}, // a PNG cut short
        {"x''", false},
        {"'no es una imagen'", false},
        {"NULL", false},
    };
    for (const auto &c : cases) {
        // Each update overwrites the stored logo for the cases after it, so the case that uses the
        // demonstration's logo has to come first.
        if (c.blob) {
            ASSERT_TRUE(folder.exec(QStringLiteral("UPDATE GN_EMPRE SET BMP_REPO = %1 WHERE COD_EMPR = 1")
                                        .arg(QString::fromLatin1(c.blob))));
        }
        // Opens the company again, which is what brings the changed blob to the report.
        const QString pdf = Reporte();
        ASSERT_EQ(PdfProbe::PageTexts(pdf).size(), 1) << (c.blob ? c.blob : "demo");
        EXPECT_TRUE(PdfProbe::PageTexts(pdf)[0].contains(QStringLiteral("VARNEL DEMOSTRACION")));
        // The area is the logo box itself, from 10 to 50 mm across and 10 to 35 mm down, so ink
        // there can come only from the image.
        const QRectF ink = Tinta(PdfProbe::RenderPage(pdf, 1, Dpi), QRectF(10, 10, 40, 25));
        EXPECT_EQ(!ink.isNull(), c.ink) << (c.blob ? c.blob : "demo");
        if (c.ink) {
            // The box is 40 by 25 mm at the sheet's top margin.
            EXPECT_NEAR(ink.center().x(), 10 + 20, 1.0);
            // Compares centres and not edges, so a logo of any proportions passes if it is
            // centred; the tolerance of 1 mm is about four pixels.
            EXPECT_NEAR(ink.center().y(), 10 + 12.5, 1.0);
        }
    }
}

TEST_F(ReporteTest, CompanyWithoutARowStillRendersItsHeaderEmpty)
{
    lib.GrabarLogQ2Cli(QStringLiteral("Línea de la lista"));
    const QString pdf = Reporte(99);

    // Makes sure that code 99 really has no row; otherwise the checks below would prove nothing.
    ASSERT_EQ(company.RecordCount(), 0);
    const QStringList pages = PdfProbe::PageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("VARNEL DEMOSTRACION")));
    // The label is fixed text and stays when the number beside it has no row to come from.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("NIT:")));
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8("Línea de la lista")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Varnel by Marbeth")));
}

TEST_F(ReporteTest, EachReportReadsTheServerRowsAsTheyStandAndTheListAgain)
{
    lib.GrabarLogQ2Cli(QStringLiteral("Línea de la lista"));
    FilaServidor(QStringLiteral("Fila antes"));
    // Differs from the other rows only in session and text, so the session alone must keep it out.
    FilaServidor(QStringLiteral("Fila de otra sesión"), Sesion + 1);
    const QString first = PdfProbe::PageTexts(Reporte(Empresa, QStringLiteral("uno.pdf"))).value(0);
    // Added after the first report, when the log query has already been read once; the second
    // report sees it only if the query is read again.
    FilaServidor(QStringLiteral("Fila después"));
    const QString second = PdfProbe::PageTexts(Reporte(Empresa, QStringLiteral("dos.pdf"))).value(0);

    EXPECT_TRUE(first.contains(QStringLiteral("Fila antes")));
    EXPECT_FALSE(first.contains(QString::fromUtf8("Fila después")));
    EXPECT_TRUE(second.contains(QString::fromUtf8("Fila después")));
    for (const QString &page : {first, second}) {
        EXPECT_TRUE(page.contains(QString::fromUtf8("Línea de la lista")));
        EXPECT_FALSE(page.contains(QString::fromUtf8("otra sesión")));
    }
    EXPECT_TRUE(lib.QryGnDloge->Active());
    // Two rows: the one before and the one after the first report, without the other session's.
    EXPECT_EQ(lib.QryGnDloge->RecordCount(), 2);
    // The fixture gives the connection only to the company data set, so the log query must have
    // taken its server from there.
    EXPECT_EQ(lib.QryGnDloge->RemoteServer(), &connection);
    EXPECT_EQ(lib.frxDtsGnEmpre->DataSet(), &company);
    // The variant types are checked along with the rows, since a smallint and an integer of equal
    // value would select the same ones. PST_COD_PROG stays null although gStCodProg is set.
    EXPECT_EQ(lib.QryGnDloge->Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).Value().VarType(),
              Variant::varSmallint);
    EXPECT_EQ(lib.QryGnDloge->Params().ParamByName(QStringLiteral("PIN_RMT_LOGP")).Value().VarType(),
              Variant::varInteger);
    EXPECT_TRUE(lib.QryGnDloge->Params().ParamByName(QStringLiteral("PST_COD_PROG")).IsNull());
}

TEST_F(ReporteTest, MakerCaptionComesFromTheSuitesTextSettings)
{
    // A file without the key falls back to the default caption. The third case shows that a
    // section in capitals, a key in small letters and blanks around the equals sign are accepted,
    // and that brackets in the caption print as text.
    const struct
    {
        const char *ini; // null: no settings file
        const char *printed;
    } cases[] = {
        {nullptr, "Varnel Ltda."},
        {"[Reportes]\nOtraClave=x\n", "Varnel Ltda."},
        {"[REPORTES]\nfabricante = Casa [Page#]\n", "Casa [Page#]"},
    };
    for (const auto &c : cases) {
        const QString file = QDir(qEnvironmentVariable("REINPAY_SETTINGS_DIR")).filePath(QStringLiteral("Textos.ini"));
        // Removed in each round so that the case without a file does not find one left from
        // before.
        QFile::remove(file);
        if (c.ini) {
            // The block ends the file object's life before the report runs, which closes the file
            // and flushes the text to disk.
            QFile ini(file);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.ini);
        }
        const QStringList lines = Lineas(PdfProbe::PageTexts(Reporte()).value(0));
        ASSERT_FALSE(lines.isEmpty());
        // The caption closes the page's last line, after the program and the user.
        EXPECT_TRUE(lines.last().endsWith(QString::fromUtf8(c.printed))) << lines.last().toStdString();
    }
}

TEST_F(ReporteTest, FailureToReadTheLogRowsReachesTheCallerAndNoPreviewIsShown)
{
    // Opened before a fault is set, so the read that fails later is that of the log rows and not
    // that of the company.
    AbrirEmpresa(Empresa);
    SClientDataSet unbound(nullptr);
    ServerFault caida;
    caida.exceptionMessage = QStringLiteral("El servidor no responde");
    const struct
    {
        const char *name;
        SClientDataSet *empresa;
        bool fault;
        const char *message;
    } cases[] = {
        {"no company data set", nullptr, false, "Missing remote server"},
        {"company data set without a server", &unbound, false, "Missing remote server"},
        {"server error", &company, true, "El servidor no responde"},
    };
    // A fault stays set until the fixture's destructor, so the case that uses one comes last.
    for (const auto &c : cases) {
        if (c.fault)
            ServerFaults::set(ServerName, TProviderRegistry::GetRecordsMethod(), caida);
        try {
            lib.GenerarRptError(Sesion, c.empresa, false);
            // Reached only when no error came out. An exception of another type is not caught here
            // and fails the test through the framework.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.message))) << c.name << ": " << error.Message().toStdString();
        }
        // No preview was queued, and none may be asked for; a message box would be counted here
        // too, so the error must arrive as an exception alone.
        EXPECT_TRUE(service->Calls().empty()) << c.name;
    }
}

// The report walks a data set through its adapter: only an open one has rows, only the
// offered fields are seen, and a data set that goes first leaves the adapter empty.
TEST(TfrxDBDatasetTest, ReadsAnOpenDataSetsOfferedFieldsAndLetsGoOfADestroyedOne)
{
    TfrxDBDataset adapter(nullptr);
    adapter.SetUserName(QStringLiteral("CdsRptErrores"));
    // Only TXT_ERRO is offered, so RMT_ERRO exists in the data set yet stays hidden from the
    // report.
    adapter.SetFieldAliases({QStringLiteral("TXT_ERRO")});
    auto data = std::make_unique<TClientDataSet>(nullptr);
    data->FieldDefs().Add(QStringLiteral("TXT_ERRO"), ftString, 40);
    data->FieldDefs().Add(QStringLiteral("RMT_ERRO"), ftInteger, 0);
    adapter.SetDataSet(data.get());

    // Asking a closed data set for its first row is no error: the adapter reports its end at once,
    // and a report loop over it runs zero times.
    adapter.First();
    EXPECT_TRUE(adapter.Eof()) << "closed";
    EXPECT_EQ(adapter.RecordCount(), 0);

    data->CreateDataSet();
    for (const char *text : {"uno", "dos"}) {
        data->Append();
        data->FieldByName(QStringLiteral("TXT_ERRO"))->SetAsString(QString::fromLatin1(text));
        data->Post();
    }
    // Field names match without regard to case, unlike the names of the report's value callback.
    EXPECT_TRUE(adapter.HasField(QStringLiteral("txt_erro")));
    EXPECT_FALSE(adapter.HasField(QStringLiteral("RMT_ERRO"))) << "not offered";
    EXPECT_EQ(adapter.RecordCount(), 2);
    QStringList walked;
    for (adapter.First(); !adapter.Eof(); adapter.Next())
        walked.append(adapter.Value(QStringLiteral("TXT_ERRO")).toString());
    EXPECT_EQ(walked, QStringList({QStringLiteral("uno"), QStringLiteral("dos")}));
    // After the walk the answer is an invalid value and not a repeat of the last row's "dos".
    EXPECT_FALSE(adapter.Value(QStringLiteral("TXT_ERRO")).isValid()) << "past the end";
    EXPECT_TRUE(data->Active()) << "the adapter never closes its data set";

    // Destroys the data set while the adapter still refers to it; the adapter must drop its
    // pointer, or the calls below would reach freed memory.
    data.reset();
    EXPECT_EQ(adapter.DataSet(), nullptr);
    EXPECT_TRUE(adapter.Eof());
    EXPECT_FALSE(adapter.HasField(QStringLiteral("TXT_ERRO")));
}

} // namespace
