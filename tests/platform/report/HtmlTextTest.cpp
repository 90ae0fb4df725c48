#include "platform/report/HtmlText.h"

#include <gtest/gtest.h>

#include <QTextCharFormat>

namespace {

// The paragraphs as one text ("|" between lines) and the bold characters as "*"
// marks at their places, so that a case reads at a glance.
struct Rendered
{
    QString Text;
    QString Bold;
};

Rendered Render(const std::vector<TfrxTextParagraph> &paragraphs)
{
    Rendered rendered;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) {
            rendered.Text += QLatin1Char('|');
            rendered.Bold += QLatin1Char('|');
        }
        QString marks(paragraphs[p].Text.size(), QLatin1Char('.'));
        for (const auto &range : paragraphs[p].Formats) {
            if (range.format.fontWeight() == QFont::Bold)
                marks.replace(range.start, range.length, QString(range.length, QLatin1Char('*')));
        }
        rendered.Text += paragraphs[p].Text;
        rendered.Bold += marks;
    }
    return rendered;
}

TEST(HtmlTextTest, OnlyInlineTagsAreInterpreted)
{
    const struct {
        const char *input;
        const char *text;
        const char *bold; // null: nothing bold
    } cases[] = {
        {"<b>E01</b>  Falla", "E01  Falla", "***......."},
        {"<STRONG>x</STRONG>y", "xy", "*."},
        {"<b>a<br>b</b>", "a|b", "*|*"},
        {"uno\r\ndos\rtres\ncuatro", "uno|dos|tres|cuatro", nullptr},
        {"</b>sin abrir", "sin abrir", nullptr},
        {"<b>sin cerrar", "sin cerrar", "**********"},
        {"&lt;b&gt;x&amp;y", "<b>x&y", nullptr},
        {"<img src=\"http://x/a.png\">", "<img src=\"http://x/a.png\">", nullptr},
        {"<table><tr><td>z</td></tr></table>", "<table><tr><td>z</td></tr></table>", nullptr},
        {"<a href=x>l</a>", "<a href=x>l</a>", nullptr},
        {"<b onclick=x>y</b>", "<b onclick=x>y", nullptr},
        {"1 < 2 y 3 > 2", "1 < 2 y 3 > 2", nullptr},
        {"< b>no", "< b>no", nullptr},
        {"&#60;script&#62; &bogus; &#1;", "<script> &bogus; &#1;", nullptr},
    };
    for (const auto &c : cases) {
        const Rendered rendered = Render(TfrxHtmlText::Parse(QString::fromUtf8(c.input)));
        EXPECT_EQ(rendered.Text, QString::fromUtf8(c.text)) << c.input;
        QString bold = c.bold ? QString::fromUtf8(c.bold) : QString();
        if (!c.bold) { // nothing bold
            for (const QChar ch : rendered.Text)
                bold += ch == QLatin1Char('|') ? ch : QLatin1Char('.');
        }
        EXPECT_EQ(rendered.Bold, bold) << c.input;
    }
}

TEST(HtmlTextTest, FontColorAndOtherInlineStyles)
{
    const auto paragraphs = TfrxHtmlText::Parse(
        QStringLiteral("<font color=\"#ff0000\">r</font><i>i</i><u>u</u><font color=javascript:x>n</font>"));
    ASSERT_EQ(paragraphs.size(), 1u);
    // A closing tag without its opening one is dropped; the rejected opening tag prints.
    EXPECT_EQ(paragraphs[0].Text, QStringLiteral("riu<font color=javascript:x>n"));
    ASSERT_EQ(paragraphs[0].Formats.size(), 3);
    EXPECT_EQ(paragraphs[0].Formats[0].format.foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(paragraphs[0].Formats[1].format.fontItalic());
    EXPECT_TRUE(paragraphs[0].Formats[2].format.fontUnderline());
}

TEST(HtmlTextTest, PlainTextKeepsMarkupAndBreaksLines)
{
    const Rendered rendered = Render(TfrxHtmlText::Plain(QStringLiteral("<b>x</b>\r\n\r\ny")));
    EXPECT_EQ(rendered.Text, QStringLiteral("<b>x</b>||y"));
    EXPECT_EQ(rendered.Bold, QStringLiteral("........||."));
}

} // namespace
