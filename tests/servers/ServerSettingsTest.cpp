/*
 * Checks where the servers keep their files: folders and databases come from environment variables
 * with defaults behind them, and Windows-style system paths are mapped into the settings folder or
 * refused. The first test changes the process's environment and restores it through guards; the
 * mapping tests work in a temporary settings folder.
 */
#include "servers/common/ServerSettings.h"

#include "tests/support/TempSettingsFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Remembers one variable and puts it back when the scope ends, even if a failed assertion leaves
// the test early. m_had is needed because qgetenv gives an empty array both for an unset variable
// and for one set to nothing.
class EnvironmentGuard
{
public:
    explicit EnvironmentGuard(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept without a copy, so the name must outlive the guard, as a literal does.
    const char *m_name;
    bool m_had;
    QByteArray m_value;
};

TEST(ServerSettings, FoldersComeFromTheEnvironmentWithDefaults)
{
    EnvironmentGuard settings("REINPAY_SETTINGS_DIR");
    EnvironmentGuard database("REINPAY_DATABASE");
    EnvironmentGuard store("REINPAY_SETTLEMENT_DATABASE");
    EnvironmentGuard xdg("XDG_DATA_HOME");
    EnvironmentGuard home("HOME");

    // The guards above have already saved the old values, so the test can start from a known
    // state.
    qunsetenv("REINPAY_SETTINGS_DIR");
    qunsetenv("REINPAY_DATABASE");
    qunsetenv("REINPAY_SETTLEMENT_DATABASE");
    qputenv("HOME", "/tmp/reinpay-home");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ServerSettings::settingsFolder(), QDir::homePath() + "/.local/share/reinpay");

    qputenv("XDG_DATA_HOME", "/tmp/xdg-data");
    EXPECT_EQ(ServerSettings::settingsFolder(), "/tmp/xdg-data/reinpay");
    EXPECT_EQ(ServerSettings::databaseFile(), "/tmp/xdg-data/reinpay/reinpay.db");
    EXPECT_EQ(ServerSettings::settlementDatabaseFile(), "/tmp/xdg-data/reinpay/vdefpay.db");

    // This setting wins over XDG_DATA_HOME, which is still set, and its trailing slash is dropped.
    qputenv("REINPAY_SETTINGS_DIR", "/tmp/reinpay-settings/");
    EXPECT_EQ(ServerSettings::settingsFolder(), "/tmp/reinpay-settings");
    qputenv("REINPAY_DATABASE", "/tmp/other/data.db");
    EXPECT_EQ(ServerSettings::databaseFile(), "/tmp/other/data.db");
    EXPECT_EQ(ServerSettings::settlementDatabaseFile(), "/tmp/reinpay-settings/vdefpay.db")
        << "the store stays in the settings folder wherever the suite's database is";
    // The path is tidied: "private/.." cancels out and leaves /tmp/store/own.db.
    qputenv("REINPAY_SETTLEMENT_DATABASE", "/tmp/private/../store/own.db");
    EXPECT_EQ(ServerSettings::settlementDatabaseFile(), "/tmp/store/own.db");
}

TEST(ServerSettings, SystemPathsMapUnderTheSettingsFolderInAnyLetterCase)
{
    TempSettingsFolder folder;
    // What exists on disk decides the spelling: "ayuda\Nuevo.txt" maps to "Ayuda/Nuevo.txt", where
    // the folder takes its real name and the file, which does not exist, keeps the requested one.
    QDir(folder.path()).mkpath("Ayuda");
    QFile existing(folder.path() + "/VReinpay.Ini");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    const struct
    {
        const char *systemPath;
        QString expected;
    } cases[] = {
        {"C:\\VARNEL\\VERSION\\VReinpay.Ini", folder.path() + "/VReinpay.Ini"},
        {"c:\\varnel\\version\\VREINPAY.INI", folder.path() + "/VReinpay.Ini"},
        {"C:\\VARNEL\\VERSION\\ayuda\\Nuevo.txt", folder.path() + "/Ayuda/Nuevo.txt"},
        {"C:/VARNEL/VERSION/Ayuda/x.chm", folder.path() + "/Ayuda/x.chm"},
        {"C:\\VARNEL\\VERSION\\", folder.path()},
        {"C:\\VARNEL\\VERSION", folder.path()},
    };
    for (const auto &c : cases) {
        const std::optional<QString> mapped = ServerSettings::mapSystemPath(c.systemPath);
        // The case must stop here when nothing was mapped, since reading an empty optional is
        // undefined.
        ASSERT_TRUE(mapped.has_value()) << c.systemPath;
        EXPECT_EQ(*mapped, c.expected) << c.systemPath;
    }
}

TEST(ServerSettings, PathsOutsideTheSystemFolderAreRefused)
{
    TempSettingsFolder folder;
    // VERSIONES merely begins like the system folder, so a plain prefix comparison would let it
    // through. Dot parts are refused even where they stay inside the folder, as in "VERSION\.\x",
    // and so is a colon within a name.
    const char *refused[] = {
        "C:\\WINDOWS\\win.ini",
        "D:\\VARNEL\\VERSION\\VReinpay.Ini",
        "C:\\VARNEL\\VERSIONES\\VReinpay.Ini",
        "C:\\VARNEL\\VERSION\\..\\secreto.txt",
        "C:\\VARNEL\\VERSION\\Ayuda\\..\\..\\x",
        "C:\\VARNEL\\VERSION\\.\\x",
        "C:\\VARNEL\\VERSION\\a:flujo",
        "/etc/passwd",
        "VReinpay.Ini",
        "",
    };
    for (const char *path : refused)
        EXPECT_FALSE(ServerSettings::mapSystemPath(path).has_value()) << path;
}

} // namespace
