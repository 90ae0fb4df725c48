#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>

// A settings file of "[section]" headers and "key=value" lines, read the way the
// platform reads them: section and key names compared without letter case, the value
// is the text after the first "=" with the blanks around it removed, taken as it is
// (no quotes or escapes are interpreted). Lines starting with ";" are comments.
// Every read opens the file afresh; a missing file, section or key gives the default.
// Names under the suite's system folder are read from the settings folder (SystemPaths.h).
class PLATFORM_API TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // A value that is no integer (decimal, or hexadecimal with "0x") gives the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool SectionExists(const QString &section) const;

private:
    QString FFileName;
};
