/*
 * Prints prepared pages into a PDF in memory and saves the finished bytes in one go. WritePdf does
 * the work: it lets the pages draw themselves on a QPdfWriter, has WithAuthorAndSubject append
 * those two entries when either is set, and only then opens the target file. TfrxPDFExport
 * supplies its settings to WritePdf and enters itself in a shared list while it lives, which is
 * how Current finds the newest one.
 */
#include "platform/report/PdfExport.h"

#include "platform/report/PreparedPages.h"
#include "platform/report/ReportUnits.h"
#include "platform/rtl/SysUtils.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {

// The exports in order of creation, not owned. As a local static the list is built on first use,
// so even an export constructed during static initialization finds it ready, and it outlives that
// export.
std::vector<const TfrxPDFExport *> &LiveExports()
{
    static std::vector<const TfrxPDFExport *> exports;
    return exports;
}

// A text as a PDF string that carries any character: UTF-16 with its byte-order mark,
// written in hexadecimal.
QByteArray PdfText(const QString &text)
{
    // The high byte of each unit goes first, as the mark FE FF announces: "Añ" becomes
    // <FEFF004100F1>, and an empty text <FEFF>.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// Qt's writer fills the document information with the title, creator and producer
// only. An incremental update, the standard way to change a finished PDF, appends the
// same dictionary with the author and the subject added and points the trailer at it.
QByteArray WithAuthorAndSubject(const QByteArray &pdf, const QString &author, const QString &subject)
{
    const auto fail = [] { return EInOutError(QStringLiteral("El PDF generado no tiene la estructura esperada")); };
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startXrefAt < trailerAt)
        throw fail();
    // Latin-1 maps each byte to one character, so no byte is lost in the conversion.
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startXrefAt - trailerAt));
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const QRegularExpressionMatch info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R")).match(trailer);
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const QRegularExpressionMatch previous =
        QRegularExpression(QStringLiteral("^startxref\\s+(\\d+)")).match(QString::fromLatin1(pdf.mid(startXrefAt)));
    if (!size.hasMatch() || !info.hasMatch() || !root.hasMatch() || !previous.hasMatch())
        throw fail();

    // The leading line break makes the search match whole object numbers: without it, "5 0 obj"
    // would also be found inside "15 0 obj".
    const QByteArray header = QStringLiteral("\n%1 %2 obj").arg(info.captured(1), info.captured(2)).toLatin1();
    const qsizetype objectAt = pdf.indexOf(header);
    const qsizetype endAt = objectAt < 0 ? -1 : pdf.indexOf("endobj", objectAt);
    if (endAt < 0)
        throw fail();
    QByteArray dictionary = pdf.mid(objectAt + header.size(), endAt - objectAt - header.size()).trimmed();
    if (!dictionary.endsWith(">>"))
        throw fail();
    // The closing brackets come off so that the new entries land inside the dictionary, and are
    // put back after them.
    dictionary.chop(2);
    dictionary += "/Author " + PdfText(author) + "\n/Subject " + PdfText(subject) + "\n>>";

    // /Size is one more than the highest object number, so it is the first free one. With /Size 12
    // the new dictionary becomes object 12 and the new trailer says /Size 13.
    const int number = size.captured(1).toInt();
    QByteArray result = pdf;
    if (!result.endsWith('\n'))
        result += '\n';
    // Offsets count bytes from the start of the file, so this one is taken after the line break
    // above has been added.
    const qsizetype objectOffset = result.size();
    result += QByteArray::number(number) + " 0 obj\n" + dictionary + "\nendobj\n";
    const qsizetype xrefOffset = result.size();
    // A cross-reference entry must be exactly 20 bytes long: offset 48213 is written as
    // 0000048213, and the space before the line break is part of the count.
    result += "xref\n" + QByteArray::number(number) + " 1\n"
              + QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    // /Prev leads readers to the earlier table, which still locates all the other objects.
    result += "trailer\n<<\n/Size " + QByteArray::number(number + 1) + "\n/Info " + QByteArray::number(number)
              + " 0 R\n/Root " + root.captured(1).toLatin1() + "\n/Prev " + previous.captured(1).toLatin1()
              + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return result;
}

} // namespace

TfrxPDFExport::TfrxPDFExport(TComponent *owner)
    : TComponent(owner)
{
    LiveExports().push_back(this);
}

TfrxPDFExport::~TfrxPDFExport()
{
    auto &exports = LiveExports();
    // Exports may go in any order: with A and B created in turn, destroying B makes A current
    // again, while destroying A leaves B current.
    exports.erase(std::remove(exports.begin(), exports.end(), this), exports.end());
}

const TfrxPDFExport *TfrxPDFExport::Current()
{
    const auto &exports = LiveExports();
    return exports.empty() ? nullptr : exports.back();
}

void TfrxPDFExport::Export(const TfrxPreparedPages &pages, const QString &path, const QString &title) const
{
    WritePdf(pages, path, {title, Author, Subject});
}

void WritePdf(const TfrxPreparedPages &pages, const QString &path, const TfrxPdfSettings &settings)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the painter and the writer before the buffer is read. The resolution set
        // here and the dots per millimetre given to Print describe the same scale and must change
        // together.
        QPdfWriter writer(&buffer);
        writer.setResolution(ReportUnits::LayoutDpi);
        writer.setTitle(settings.Title);
        writer.setCreator(QStringLiteral("Varnel"));
        if (pages.Count() == 0) {
            // A PDF needs a page; an unprepared report gives one blank sheet.
            QPainter painter(&writer);
        } else {
            pages.Print(writer, ReportUnits::LayoutDotsPerMm);
        }
    }
    QByteArray pdf = buffer.data();
    if (!settings.Author.isEmpty() || !settings.Subject.isEmpty())
        pdf = WithAuthorAndSubject(pdf, settings.Author, settings.Subject);

    // QSaveFile writes to a temporary file and replaces the target only in commit; when an
    // exception leaves this function earlier, the temporary file is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("No se puede crear el archivo \"%1\": %2").arg(path, file.errorString()));
    if (file.write(pdf) != pdf.size() || !file.commit())
        throw EInOutError(QStringLiteral("No se puede escribir el archivo \"%1\": %2").arg(path, file.errorString()));
}
