#pragma once

#include <QChar>
#include <QStringView>

// A literal inside a number or date format: the text between two equal quotes (" or ')
// is copied as it stands; an unclosed literal runs to the end of the format.
struct TFormatLiteral
{
    QStringView Text;  // without its quotes
    qsizetype End = 0; // index just after the literal
};

inline bool IsFormatQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// The literal whose opening quote stands at `open`.
inline TFormatLiteral ReadFormatLiteral(QStringView format, qsizetype open)
{
    const qsizetype close = format.indexOf(format.at(open), open + 1);
    if (close < 0)
        return {format.mid(open + 1), format.size()};
    return {format.mid(open + 1, close - open - 1), close + 1};
}
