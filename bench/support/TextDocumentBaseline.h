#pragma once

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <functional>

// The pages of a PDF file as Qt writes it: one "/Type /Page" object each.
inline int PdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = file.readAll();
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1)) {
        if (pdf.mid(at + 11, 1) != "s")
            ++pages;
    }
    return pages;
}

// The plain document the report benchmarks measure against: `lineCount` lines of rich
// text, line(i) for the i-th (from 1), every other line shaded, `linesPerPage` lines a
// page as the report prints them, printed by QTextDocument to a Letter PDF once per
// iteration.
inline void RunTextDocumentToPdf(benchmark::State &state, int lineCount, int linesPerPage,
                                 const std::function<QString(int)> &line)
{
    QString html;
    for (int i = 1; i <= lineCount; ++i) {
        html += QStringLiteral("<p style=\"margin:0;");
        if (i % 2)
            html += QStringLiteral("background-color:#e9e9e9;");
        if (i > 1 && (i - 1) % linesPerPage == 0)
            html += QStringLiteral("page-break-before:always;");
        html += QStringLiteral("\">");
        html += line(i);
        html += QStringLiteral("</p>");
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("document.pdf"));
    for (auto _ : state) {
        QTextDocument document;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(10);
        document.setDefaultFont(font);
        document.setHtml(html);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        document.print(&writer);
    }
    state.counters["pages"] = PdfPageCount(path);
}
