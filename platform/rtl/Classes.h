#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <QStringList>

// An ordered, unsorted list of texts (duplicates allowed) with the platform's text
// forms: Text (one item per line) and CommaText (items separated by commas, quoted
// when needed). A value type: copies are independent.
class PLATFORM_API TStringList
{
public:
    TStringList() = default;

    int Count() const { return FItems.size(); }
    int Add(const QString &item);
    void Insert(int index, const QString &item);
    void Delete(int index);
    void Clear() { FItems.clear(); }

    // Index checks raise EListError "List index out of bounds (N)".
    const QString &Strings(int index) const;
    void SetStrings(int index, const QString &item);
    const QString &operator[](int index) const { return Strings(index); }

    // Letter case is ignored, as the platform's lists do by default; -1 when absent.
    int IndexOf(const QString &item) const;

    // Each item followed by a line break; setting splits at CR, LF or CR LF.
    QString Text() const;
    void SetText(const QString &text);

    // Setting: an item ends at a comma or at a character of code 32 or below, unless it
    // is in double quotes ("" stands for one quote inside them). Reading: items holding
    // such characters, commas or quotes come back quoted.
    QString CommaText() const;
    void SetCommaText(const QString &text);

    const QStringList &Items() const { return FItems; }

    friend bool operator==(const TStringList &, const TStringList &) = default;

private:
    void CheckIndex(int index, int count) const;

    QStringList FItems;
};
