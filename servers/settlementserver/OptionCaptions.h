#pragma once

#include <QString>
#include <QStringList>

// The captions of the nine settlement options, read from the settings file whose
// system path the client sends ("C:\VARNEL\VERSION\VReinpay.Ini"): section "OPCIONES",
// keys "OPCION1" to "OPCION9". An option without a key is captioned "ERROR", which
// takes it off the client's form.
class OptionCaptions
{
public:
    static constexpr int Count = 9;

    static QString section() { return QStringLiteral("OPCIONES"); }
    static QString key(int number) { return QStringLiteral("OPCION%1").arg(number); }
    static QString missing() { return QStringLiteral("ERROR"); }

    // The nine captions of the file the system path names. Raises Exception, in the
    // server's words, for a path outside the system folder or a file that is not there.
    static QStringList read(const QString &systemPath);

    // The demonstration file, written under the settings folder when it is missing.
    static void writeDemoFile();
    static QStringList demoCaptions();
};
