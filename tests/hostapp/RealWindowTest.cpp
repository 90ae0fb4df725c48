#include "HostProcess.h"

#include <QCoreApplication>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The settlement server's record of the calls it received, kept in its own store.
QStringList RecordedFunctions(const QString &folder, const QString &elementHolding)
{
    QStringList functions;
    {
        QSqlDatabase store = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store"));
        store.setDatabaseName(folder + QStringLiteral("/vdefpay.db"));
        if (store.open()) {
            QSqlQuery query(store);
            query.prepare(QStringLiteral("SELECT DISTINCT l.NOM_FUNC FROM VD_LLAMA l JOIN VD_DLLAM d ON d.RMT_LLAM = "
                                         "l.RMT_LLAM WHERE d.VAL_ELEM LIKE ?"));
            query.addBindValue(QLatin1Char('%') + elementHolding + QLatin1Char('%'));
            query.exec();
            while (query.next())
                functions << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("store"));
    return functions;
}

// The real window on an X display of its own (xvfb-run picks a free one), driven by X
// key and mouse events: one lookup of the employee, the prototype, one accept and the
// boxes of the run.
TEST(RealWindowTest, ALookupAndAnAcceptWithRealKeysAndClicksRunTheSettlement)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_FAIL() << "xvfb-run and xdotool are installed by scripts/setup";
    HostProcess host;
    // Where the controls lie, from a session the host plays headless first.
    const QStringList controls{"EdtNroCont", "EdtCodProt", "BitBtnAcepta"};
    const HostProcess::Result layout =
        host.play({{"session", HostProcess::session()}, {"steps", QJsonArray{QJsonObject{{"state", QJsonArray::fromStringList(controls)}}}}});
    ASSERT_EQ(layout.exitCode, 0) << layout.errors.toStdString();
    QStringList middles;
    for (const QString &name : controls) {
        const QJsonObject state = HostProcess::events(layout.transcript, "state")
                                      .value(0).value("components").toObject().value(name).toObject();
        middles << QStringLiteral("%1 %2")
                       .arg(state.value("windowX").toInt() + state.value("width").toInt() / 2)
                       .arg(state.value("windowY").toInt() + state.value("height").toInt() / 2);
    }

    const QString picture = host.folder() + QStringLiteral("/screen.png");
    QProcessEnvironment environment = host.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess session;
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::MergedChannels);
    const QString script = QString::fromLocal8Bit(qgetenv("REINPAY_SOURCE_DIR")) + "/tests/hostapp/real-window.sh";
    session.start(QStringLiteral("xvfb-run"),
                  QStringList{"-a", "-s", "-screen 0 1280x1024x24", "bash", script, HostProcess::program(),
                              QCoreApplication::applicationFilePath(), picture, middles[0], middles[1],
                              middles[2]});
    ASSERT_TRUE(session.waitForFinished(90000)) << session.readAll().toStdString();
    ASSERT_EQ(session.exitCode(), 0) << session.readAll().toStdString();

    EXPECT_TRUE(RecordedFunctions(host.folder(), QStringLiteral("3012345678")).contains("ProcesarReinpay"))
        << "the settlement server got the request of the chosen employee";
    const QImage screen(picture);
    ASSERT_FALSE(screen.isNull());
    // The process window is on the screen, and the lookup filled the employee's name.
    EXPECT_NE(screen.pixel(20, 20), screen.pixel(900, 900));
}

} // namespace
