#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Folds letter case away, as QString::toCaseFolded does character by character (the
// comparisons of Qt::CaseInsensitive); plain ASCII goes without the Unicode tables.
PLATFORM_API QString FoldCase(QStringView text);
// Whether text, its case folded, begins with (partial) or equals foldedKey.
PLATFORM_API bool MatchesFolded(QStringView text, QStringView foldedKey, bool partial);

// The texts of one column over rows, folded once and kept in one block of characters,
// so that a search that ignores letter case scans them as one plain run.
class PLATFORM_API TFoldedKeyColumn
{
public:
    TFoldedKeyColumn() = default;
    TFoldedKeyColumn(TFoldedKeyColumn &&) = default;
    TFoldedKeyColumn &operator=(TFoldedKeyColumn &&) = default;

    void Reserve(size_t rows, size_t characters);
    // The next row's text, folded.
    void Append(QStringView text);
    int Count() const { return int(FEnds.size()); }
    // The first row (0 first) whose folded text begins with foldedPrefix; -1 when none
    // does. An empty prefix begins every text.
    int FindPrefix(QStringView foldedPrefix) const;

private:
    char16_t *Room(size_t count);

    std::unique_ptr<char16_t[]> FChars; // room for FCapacity, FLength of it used
    size_t FCapacity = 0;
    size_t FLength = 0;
    std::vector<quint32> FEnds; // where each row's text ends in FChars
};
