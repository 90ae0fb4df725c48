/*
 * Runs the poppler command-line tools on a PDF and turns their output into Qt values that tests
 * can compare. Run starts a tool and hands back its standard output; the functions below it parse
 * that text, or in the case of RenderPage load the image the tool wrote. A failing tool is
 * reported as a test failure, and the caller then works on with empty output.
 */
#include "PdfProbe.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start or takes over 60 seconds makes the wait return false; a nonzero
    // exit code counts as failure too.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace

namespace PdfProbe {

QMap<QString, QString> Info(const QString &pdfPath)
{
    QMap<QString, QString> info;
    const QString text = QString::fromUtf8(
        Run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath}));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Only the first colon splits the line, so a value such as a time keeps its own colons.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            info.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return info;
}

QStringList PageTexts(const QString &pdfPath)
{
    const QString text = QString::fromUtf8(Run(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")}));
    QStringList pages = text.split(QLatin1Char('\f'));
    // The tool ends the last page with a form feed as well, which leaves an empty piece after the
    // split.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList FontNames(const QString &pdfPath)
{
    const QStringList lines = QString::fromUtf8(Run(QStringLiteral("pdffonts"), {pdfPath})).split(QLatin1Char('\n'));
    QStringList names;
    // The first two lines are the column titles and the dashes under them.
    for (int i = 2; i < lines.size(); ++i) {
        const QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QImage RenderPage(const QString &pdfPath, int page, int dpi)
{
    // The folder and the file in it go when the function returns; the image has been read into
    // memory by then.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdfPath, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace PdfProbe
