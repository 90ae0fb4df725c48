#pragma once

#include <benchmark/benchmark.h>

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <functional>

// The plain document the report benchmarks measure against: `lineCount` lines of rich
// text, line(i) for the i-th (from 1), every other line shaded, printed by QTextDocument
// to a Letter PDF once per iteration.
inline void RunTextDocumentToPdf(benchmark::State &state, int lineCount, const std::function<QString(int)> &line)
{
    QString html;
    for (int i = 1; i <= lineCount; ++i) {
        html += i % 2 ? QStringLiteral("<p style=\"background-color:#e9e9e9\">") : QStringLiteral("<p>");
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
}
