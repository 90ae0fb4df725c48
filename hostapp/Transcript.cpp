/*
 * Gathers the load, the timeline and the outcome of a session under one mutex and gives them out
 * as JSON. The stored data stays as it came; masking happens on the way out, when Timeline and
 * ToJson copy it through Masked. A secret added late is therefore masked in earlier events too.
 */
#include "Transcript.h"

#include <QFile>
#include <QJsonDocument>

#include <cstdio>

void TTranscript::AddSecret(const QString &secret)
{
    QMutexLocker locker(&FLock);
    // An empty secret would match between all characters, and replace would then scatter masks
    // through every text.
    if (!secret.isEmpty() && !FSecrets.contains(secret))
        FSecrets.append(secret);
}

void TTranscript::SetLoad(const QJsonObject &load)
{
    QMutexLocker locker(&FLock);
    FLoad = load;
}

void TTranscript::Add(const QString &kind, QJsonObject event)
{
    QMutexLocker locker(&FLock);
    // Inserted last, so it overrides a "kind" the event already had.
    event.insert(QStringLiteral("kind"), kind);
    FTimeline.append(event);
}

void TTranscript::SetOutcome(const QString &outcome, const QString &message)
{
    QMutexLocker locker(&FLock);
    FOutcome = outcome;
    FOutcomeMessage = message;
}

QJsonArray TTranscript::Timeline() const
{
    QMutexLocker locker(&FLock);
    return Masked(FTimeline).toArray();
}

QJsonObject TTranscript::ToJson() const
{
    QMutexLocker locker(&FLock);
    QJsonObject outcome{{QStringLiteral("result"), FOutcome}};
    if (!FOutcomeMessage.isEmpty())
        outcome.insert(QStringLiteral("message"), FOutcomeMessage);
    return Masked(QJsonObject{{QStringLiteral("load"), FLoad},
                              {QStringLiteral("timeline"), FTimeline},
                              {QStringLiteral("outcome"), outcome}})
        .toObject();
}

bool TTranscript::Write(const QString &fileName, QString &error) const
{
    // ToJson takes the lock, and QMutex is not recursive, so holding it here as well would
    // deadlock.
    const QByteArray text = QJsonDocument(ToJson()).toJson(QJsonDocument::Indented);
    if (fileName.isEmpty() || fileName == QLatin1String("-")) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
        return true;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        error = QStringLiteral("cannot write the transcript %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

QString TTranscript::MaskedText(QString text) const
{
    // Takes no lock of its own, like Masked: both run while Timeline or ToJson holds it.
    for (const QString &secret : FSecrets)
        text.replace(secret, Mask());
    return text;
}

QJsonValue TTranscript::Masked(const QJsonValue &value) const
{
    switch (value.type()) {
    case QJsonValue::String:
        return MaskedText(value.toString());
    case QJsonValue::Array: {
        QJsonArray masked;
        for (const QJsonValue &item : value.toArray())
            masked.append(Masked(item));
        return masked;
    }
    case QJsonValue::Object: {
        QJsonObject masked;
        const QJsonObject object = value.toObject();
        // Values are masked at any depth through the recursion; keys are copied as they stand.
        for (auto it = object.begin(); it != object.end(); ++it)
            masked.insert(it.key(), Masked(it.value()));
        return masked;
    }
    default:
        return value;
    }
}
