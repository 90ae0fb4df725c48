#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

// The record of one scripted session: what the load left in the host's variables, then
// one timeline of markers and events in the order they happened (message boxes, server
// calls, errors, states, failures of exports). Events may come from any thread.
// Every text that holds one of the secrets is written with the secret masked.
class TTranscript
{
public:
    static QString Mask() { return QStringLiteral("********"); }

    void AddSecret(const QString &secret);
    void SetLoad(const QJsonObject &load);
    // Appends an event of this kind ("marker", "messageBox", "serverCall", ...).
    void Add(const QString &kind, QJsonObject event);
    void SetOutcome(const QString &outcome, const QString &message = QString());

    QJsonArray Timeline() const;
    QJsonObject ToJson() const;
    // Written as indented UTF-8 to the file, or to standard output for "" or "-".
    bool Write(const QString &fileName, QString &error) const;

private:
    QJsonValue Masked(const QJsonValue &value) const;
    QString MaskedText(QString text) const;

    mutable QMutex FLock;
    QStringList FSecrets;
    QJsonObject FLoad;
    QJsonArray FTimeline;
    QString FOutcome = QStringLiteral("completed");
    QString FOutcomeMessage;
};
