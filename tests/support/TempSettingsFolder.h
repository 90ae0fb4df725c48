#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A settings folder of its own for a test: while it lives, REINPAY_SETTINGS_DIR names it
// and REINPAY_DATABASE names the database file in it, so the stand-in servers and the
// module under test keep their files apart from every other test's.
class TempSettingsFolder
{
public:
    TempSettingsFolder()
    {
        qputenv("REINPAY_SETTINGS_DIR", m_dir.path().toUtf8());
        qputenv("REINPAY_DATABASE", databaseFile().toUtf8());
    }
    ~TempSettingsFolder()
    {
        qunsetenv("REINPAY_SETTINGS_DIR");
        qunsetenv("REINPAY_DATABASE");
    }
    TempSettingsFolder(const TempSettingsFolder &) = delete;
    TempSettingsFolder &operator=(const TempSettingsFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString databaseFile() const { return m_dir.path() + QLatin1String("/reinpay.db"); }

private:
    QTemporaryDir m_dir;
};
