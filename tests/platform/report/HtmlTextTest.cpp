/*
 * Checks how report text with a few inline tags becomes paragraphs with character formats. Parse
 * interprets the tags it knows and prints everything else as it stands, while Plain interprets
 * none and just breaks lines. Render flattens the paragraphs into two strings of equal length, one
 * with the text and one marking the bold characters, and ExpectParsed compares both with a table
 * row.
 */
#include "platform/report/HtmlText.h"

#include <gtest/gtest.h>

#include <QColor>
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
        // The marks start as one dot for each character and a bold range overwrites its own
        // stretch, so both strings keep the same length: bold from 0 for 3 over "E01  Falla" gives
        // "***.......".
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

struct ParseCase
{
    const char *input;
    const char *text;
    const char *bold; // null: nothing bold
};

// The input parsed with tags allowed gives the text and the bold marks of the case.
void ExpectParsed(const ParseCase &c)
{
    const Rendered rendered = Render(TfrxHtmlText::Parse(QString::fromUtf8(c.input)));
    EXPECT_EQ(rendered.Text, QString::fromUtf8(c.text)) << c.input;
    QString bold = c.bold ? QString::fromUtf8(c.bold) : QString();
    // Builds the expected marks for a row with nothing bold: a dot for each character, with the
    // bars kept where the lines break.
    if (!c.bold) {
        for (const QChar ch : rendered.Text)
            bold += ch == QLatin1Char('|') ? ch : QLatin1Char('.');
    }
    EXPECT_EQ(rendered.Bold, bold) << c.input;
}

TEST(HtmlTextTest, OnlyInlineTagsAreInterpreted)
{
    // A tag with attributes it may not have prints as text, yet its closing tag is still dropped
    // for want of an open one: "<b onclick=x>y</b>" shows "<b onclick=x>y". The closing tag of an
    // uninterpreted element, such as a link, prints as well. Bold left open runs to the end of the
    // text and carries on across a line break.
    const ParseCase cases[] = {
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
    for (const ParseCase &c : cases)
        ExpectParsed(c);
}

// A tag never joins two lines, and a reference to a character a text cannot show
// stays the text it is.
TEST(HtmlTextTest, TagsStayOnTheirLineAndReferencesNameOnlyPrintableCharacters)
{
    // The references left as text name control characters, Unicode noncharacters, a surrogate, or
    // 1114112, which is one past the last code point 0x10FFFF. A sign or a space before the digits
    // also spoils a reference. The last row shows good ones, among them a character that takes two
    // QChars.
    const ParseCase cases[] = {
        {"<b\r\n>x", "<b|>x", "..|.."},
        {"<b\n>x", "<b|>x", "..|.."},
        {"<font color=red\r>x</font>", "<font color=red|>x", "...............|.."},
        {"a<b>b\nc</b>d", "ab|cd", ".*|*."},
        {"&#9;&#x7F;&#128;&#x9f;&#0;", "&#9;&#x7F;&#128;&#x9f;&#0;", nullptr},
        {"&#xFFFE;&#xFFFF;&#xFDD0;&#x1FFFF;&#x10FFFF;", "&#xFFFE;&#xFFFF;&#xFDD0;&#x1FFFF;&#x10FFFF;", nullptr},
        {"&#xD800;&#1114112;&#+65;&# 65;&#x;", "&#xD800;&#1114112;&#+65;&# 65;&#x;", nullptr},
        {"&#\n60;", "&#|60;", nullptr},
        {"&#65;&#xe9;&#x20AC;&#x1F600;", "A\u00e9\u20ac\U0001F600", nullptr},
    };
    for (const ParseCase &c : cases)
        ExpectParsed(c);
}

// Whatever colour a tag names, the text it colours is printed opaque.
TEST(HtmlTextTest, FontColoursAreOpaque)
{
    // Qt reads eight hex digits as alpha first, so #00ff0000 is a fully transparent red and must
    // come out as plain red. The name transparent is black with no alpha and comes out as opaque
    // black.
    const struct {
        const char *color;
        QColor expected;
    } cases[] = {
        {"transparent", QColor(0, 0, 0)},
        {"#00ff0000", QColor(255, 0, 0)},
        {"#800000ff", QColor(0, 0, 255)},
        {"navy", QColor(0, 0, 128)},
    };
    for (const auto &c : cases) {
        const auto paragraphs = TfrxHtmlText::Parse(QStringLiteral("<font color=\"%1\">x</font>").arg(QLatin1String(c.color)));
        ASSERT_EQ(paragraphs.size(), 1u) << c.color;
        ASSERT_EQ(paragraphs[0].Formats.size(), 1) << c.color;
        const QColor shown = paragraphs[0].Formats[0].format.foreground().color();
        EXPECT_EQ(shown, c.expected) << c.color;
        EXPECT_EQ(shown.alpha(), 255) << c.color;
    }
}

TEST(HtmlTextTest, FontColorAndOtherInlineStyles)
{
    const auto paragraphs = TfrxHtmlText::Parse(
        QStringLiteral("<font color=\"#ff0000\">r</font><i>i</i><u>u</u><font color=javascript:x>n</font>"));
    ASSERT_EQ(paragraphs.size(), 1u);
    // A closing tag without its opening one is dropped; the rejected opening tag prints.
    EXPECT_EQ(paragraphs[0].Text, QStringLiteral("riu<font color=javascript:x>n"));
    // There are three ranges for four tagged stretches, because the colour that is not a colour
    // leaves no format behind.
    ASSERT_EQ(paragraphs[0].Formats.size(), 3);
    EXPECT_EQ(paragraphs[0].Formats[0].format.foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(paragraphs[0].Formats[1].format.fontItalic());
    EXPECT_TRUE(paragraphs[0].Formats[2].format.fontUnderline());
}

TEST(HtmlTextTest, PlainTextKeepsMarkupAndBreaksLines)
{
    // Two line breaks in a row leave an empty paragraph between the lines, hence the two bars.
    const Rendered rendered = Render(TfrxHtmlText::Plain(QStringLiteral("<b>x</b>\r\n\r\ny")));
    EXPECT_EQ(rendered.Text, QStringLiteral("<b>x</b>||y"));
    EXPECT_EQ(rendered.Bold, QStringLiteral("........||."));
}

} // namespace
