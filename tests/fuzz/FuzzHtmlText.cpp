// A text box's text with inline markup, as an error message brings it into a report:
// every text gives paragraphs, with tags or as plain text.

#include "platform/report/HtmlText.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TfrxHtmlText::Parse(text);
    TfrxHtmlText::Plain(text);
    return 0;
}
