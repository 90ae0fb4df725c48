#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads a PDF file back the way a person would see it, through Debian's poppler tools.
namespace PdfProbe {

// The text of every page (pdftotext -layout); pages are separated by form feeds.
QStringList PageTexts(const QString &pdfPath);
// Names of the fonts the file uses (pdffonts).
QStringList FontNames(const QString &pdfPath);
// One page rendered at the given resolution (pdftoppm -png); page counts from 1.
QImage RenderPage(const QString &pdfPath, int page, int dpi);

// The document information pdfinfo reads (Title, Author, Subject, Creator...), by name.
QMap<QString, QString> Info(const QString &pdfPath);

} // namespace PdfProbe
