#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A settings folder of its own for each test: the servers create their database in it.
class TempServerFolder
{
public:
    TempServerFolder()
    {
        qputenv("REINPAY_SETTINGS_DIR", m_dir.path().toUtf8());
        qputenv("REINPAY_DATABASE", databaseFile().toUtf8());
    }
    ~TempServerFolder()
    {
        qunsetenv("REINPAY_SETTINGS_DIR");
        qunsetenv("REINPAY_DATABASE");
    }

    QString path() const { return m_dir.path(); }
    QString databaseFile() const { return m_dir.path() + QLatin1String("/reinpay.db"); }

private:
    QTemporaryDir m_dir;
};
