#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QList>
#include <QString>
#include <QTextLayout>
#include <vector>

// One line of a text box's text as it is laid out: the characters to print and the
// character formats that inline tags gave them.
struct PLATFORM_API TfrxTextParagraph
{
    QString Text;
    QList<QTextLayout::FormatRange> Formats;
};

// Turns a text box's text into paragraphs. Line breaks (CR LF, CR or LF) always
// break the line. With tags allowed, only the inline tags a log line may carry are
// interpreted, each within one line: b, strong, i, em, u, s, br and font with an
// (always opaque) color; the common entities and references to printable characters
// are decoded. Everything else, an <img>, a <table>, a link or a stray "<", prints
// as the text it is: a message can never bring markup of its own into the report.
class PLATFORM_API TfrxHtmlText
{
public:
    static std::vector<TfrxTextParagraph> Plain(const QString &text);
    static std::vector<TfrxTextParagraph> Parse(const QString &text);
};
