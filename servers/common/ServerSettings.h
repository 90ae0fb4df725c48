#pragma once

#include <QString>

#include <optional>

// Where the stand-in servers keep their files. The suite's servers keep their settings
// and data under the system folder "C:\VARNEL\VERSION\"; here that folder is one
// configurable settings folder, so nothing depends on the machine the servers run on.
class ServerSettings
{
public:
    // The system folder as the suite's programs write it, with its closing backslash.
    static QString systemFolder();

    // REINPAY_SETTINGS_DIR, else $XDG_DATA_HOME/reinpay, else ~/.local/share/reinpay.
    static QString settingsFolder();

    // REINPAY_DATABASE, else reinpay.db in the settings folder.
    static QString databaseFile();

    // The settlement server's own store (its users and the record of its calls), a
    // database no other server opens: REINPAY_SETTLEMENT_DATABASE, else vdefpay.db in
    // the settings folder.
    static QString settlementDatabaseFile();

    // A path of the system ("C:\VARNEL\VERSION\VReinpay.Ini", letter case ignored)
    // mapped under the settings folder; each part names the existing entry of that name
    // in any letter case, or is kept as written. A path outside the system folder, or
    // one that climbs out of it, gives no path: a client must not make a server touch
    // arbitrary files.
    static std::optional<QString> mapSystemPath(const QString &systemPath);
};
