/*
 * Plugs a fake driver into Qt SQL that opens without a server and stores the text of each
 * statement it is handed. Each query goes through createResult() to a result whose reset() does
 * the recording and then accepts or refuses. The statement list and the failing prefix are shared
 * by the whole process, so a test clears what an earlier one left.
 */
#include "RecordingSqlDriver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

namespace {

class RecordingResult : public QSqlResult
{
public:
    explicit RecordingResult(const QSqlDriver *driver) : QSqlResult(driver) {}

protected:
    QVariant data(int) override { return QVariant(); }
    bool isNull(int) override { return true; }
    bool reset(const QString &query) override
    {
        const QString &failing = RecordingSqlDriver::failingPrefix();
        // Recorded before the refusal check, so a refused statement is in the list too.
        RecordingSqlDriver::statements().append(query);
        if (!failing.isEmpty() && query.startsWith(failing)) {
            setLastError(QSqlError(QStringLiteral("refused"), QStringLiteral("statement refused"),
                                   QSqlError::StatementError));
            return false;
        }
        // A non-select result has no rows, so QSqlQuery::next() returns false without fetching.
        setSelect(false);
        setActive(true);
        return true;
    }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return 0; }
    QSqlRecord record() const override { return QSqlRecord(); }
};

} // namespace

void RecordingSqlDriver::registerDriver()
{
    if (!QSqlDatabase::isDriverAvailable(name()))
        QSqlDatabase::registerSqlDriver(name(), new QSqlDriverCreator<RecordingSqlDriver>);
}

QStringList &RecordingSqlDriver::statements()
{
    static QStringList received;
    return received;
}

QString &RecordingSqlDriver::failingPrefix()
{
    static QString prefix;
    return prefix;
}

bool RecordingSqlDriver::hasFeature(DriverFeature) const
{
    // Without prepared query support Qt fills in the placeholders itself, so reset() receives text
    // with the bound values written in.
    return false;
}

bool RecordingSqlDriver::open(const QString &, const QString &, const QString &, const QString &, int,
                              const QString &)
{
    setOpen(true);
    setOpenError(false);
    return true;
}

void RecordingSqlDriver::close()
{
    setOpen(false);
}

QSqlResult *RecordingSqlDriver::createResult() const
{
    return new RecordingResult(this);
}
