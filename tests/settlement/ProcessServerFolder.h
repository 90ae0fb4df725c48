#pragma once

#include "servers/common/ServerDatabase.h"

#include <QTemporaryDir>
#include <QtGlobal>

// A settings folder of the test's own: the stand-in module server builds its database
// there from the suite's schema and demonstration rows.
class ProcessServerFolder
{
public:
    ProcessServerFolder()
    {
        qputenv("REINPAY_SETTINGS_DIR", m_dir.path().toUtf8());
        qputenv("REINPAY_DATABASE", databaseFile().toUtf8());
        ServerDatabase::ensureExists(databaseFile());
    }
    ~ProcessServerFolder()
    {
        qunsetenv("REINPAY_SETTINGS_DIR");
        qunsetenv("REINPAY_DATABASE");
    }
    ProcessServerFolder(const ProcessServerFolder &) = delete;
    ProcessServerFolder &operator=(const ProcessServerFolder &) = delete;

    QString databaseFile() const { return m_dir.path() + QLatin1String("/reinpay.db"); }

private:
    QTemporaryDir m_dir;
};
