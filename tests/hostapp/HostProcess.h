/*
 * Runs the host program as a child process and hands its results back to the tests. A script goes
 * in as a JSON file, and the exit code, standard error and a JSON transcript come out. All plays
 * of one object share its folder, database file and password, so what one play stores there is
 * still there for the next.
 */
#pragma once

#include "tests/support/TempSettingsFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUuid>

// reinpay-host run as a host is run: its own process, a settings folder of the test's
// own, a settlement user whose password exists only in this test's environment.
class HostProcess
{
public:
    // A random UUID makes the password differ for each object.
    HostProcess() { m_password = QUuid::createUuid().toString(QUuid::WithoutBraces); }

    const QString &password() const { return m_password; }
    QString folder() const { return m_folder.path(); }

    static QString program() { return QString::fromLocal8Bit(qgetenv("REINPAY_BINARY_DIR")) + "/bin/reinpay-host"; }

    QProcessEnvironment environment() const
    {
        // Starting from the test's own environment keeps what the child needs to run, such as
        // PATH; the inserts replace variables of the same name.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("REINPAY_SETTINGS_DIR"), m_folder.path());
        environment.insert(QStringLiteral("REINPAY_DATABASE"), m_folder.databaseFile());
        environment.insert(QStringLiteral("REINPAY_DEMO_USER"), QStringLiteral("DEMO"));
        environment.insert(QStringLiteral("REINPAY_DEMO_PASSWORD"), m_password);
        return environment;
    }

    // Plays the script; the exit code, what it wrote on standard error and the
    // transcript (empty when it wrote none).
    struct Result
    {
        // Stays -1 unless the host ended normally, so a crash cannot look like exit code 0.
        int exitCode = -1;
        QString errors;
        QByteArray transcriptText;
        QJsonObject transcript;
    };

    Result play(const QJsonObject &script) const
    {
        const QString scriptFile = m_folder.path() + "/script.json";
        const QString transcriptFile = m_folder.path() + "/transcript.json";
        // Without this, a host that writes no transcript would seem to have produced the one from
        // the play before.
        QFile::remove(transcriptFile);
        QFile file(scriptFile);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QJsonDocument(script).toJson());
        // Closing flushes the script to disk before the host starts to read it.
        file.close();

        QProcess host;
        host.setProcessEnvironment(environment());
        host.setWorkingDirectory(m_folder.path());
        host.start(program(), {"--script", scriptFile, "--transcript", transcriptFile});
        // The limit is in milliseconds, so 120000 allows two minutes.
        host.waitForFinished(120000);
        Result result;
        result.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
        result.errors = QString::fromLocal8Bit(host.readAllStandardError());
        QFile written(transcriptFile);
        if (written.open(QIODevice::ReadOnly)) {
            result.transcriptText = written.readAll();
            // Text that is not valid JSON gives an empty object, while transcriptText still holds
            // the raw bytes for a test to look at.
            result.transcript = QJsonDocument::fromJson(result.transcriptText).object();
        }
        return result;
    }

    // The session of the demonstration user; the password comes from the environment.
    static QJsonObject session()
    {
        // Only the variable's name goes into the script, so the password is not written to
        // script.json.
        const QJsonObject user{{"env", "REINPAY_DEMO_USER"}};
        const QJsonObject password{{"env", "REINPAY_DEMO_PASSWORD"}};
        return {{"export", "W"},          {"protocol", "DCOM"},    {"alias", "REINPAY"},
                {"server", "SRVNOMINA"},  {"user", user},          {"password", password},
                {"company", "1"},         {"params", "UNO \"AND X = 1\""}, {"client", "1.2;2026-12-27"},
                {"codiUsua", user},       {"passUsua", password},  {"tipoUsuario", "A"},
                {"codiEmpr", "1"},        {"sessionId", 55},       {"dirIP", "127.0.0.1"},
                {"parPerIns", "S"},       {"tag", 1}};
    }

    // The events of one kind, in timeline order.
    static QList<QJsonObject> events(const QJsonObject &transcript, const QString &kind)
    {
        QList<QJsonObject> found;
        // A transcript without a timeline reads as an empty array, so the result is an empty list
        // and not an error.
        for (const QJsonValue &event : transcript.value("timeline").toArray()) {
            if (event.toObject().value("kind").toString() == kind)
                found << event.toObject();
        }
        return found;
    }

private:
    TempSettingsFolder m_folder;
    QString m_password;
};
