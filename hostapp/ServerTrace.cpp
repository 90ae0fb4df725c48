/*
 * Turns each call record that ServerCallLog reports into a JSON event and adds it to the
 * transcript under the kind "serverCall". The constructor installs the observer and the destructor
 * puts an empty one in its place, so the object's lifetime bounds the recording.
 */
#include "ServerTrace.h"

#include "Transcript.h"
#include "VariantJson.h"

#include "servers/common/ServerCallLog.h"

#include <QJsonArray>

namespace {

QJsonObject CallEvent(const ServerCallRecord &record)
{
    QJsonObject event{{QStringLiteral("server"), record.server}, {QStringLiteral("method"), record.method}};
    if (record.providerOpening) {
        event.insert(QStringLiteral("providerOpening"), true);
        event.insert(QStringLiteral("commandText"), record.commandText);
        QJsonArray params;
        for (const ServerCallParam &param : record.params) {
            QJsonObject entry{{QStringLiteral("name"), param.name},
                              {QStringLiteral("type"), int(param.value.VarType())}};
            // A missing value is a plain text, while VariantToJson returns an object, so a reader
            // can tell the two apart.
            if (param.hasValue)
                entry.insert(QStringLiteral("value"), VariantToJson(param.value));
            else
                entry.insert(QStringLiteral("value"), QStringLiteral("no value"));
            params.append(entry);
        }
        event.insert(QStringLiteral("params"), params);
    } else {
        QJsonArray arguments;
        for (const Variant &argument : record.arguments)
            arguments.append(VariantToJson(argument));
        event.insert(QStringLiteral("arguments"), arguments);
    }
    // An empty error text means success; the event gets either "answer" or "error", not both.
    if (record.error.isEmpty())
        event.insert(QStringLiteral("answer"), VariantToJson(record.answer));
    else
        event.insert(QStringLiteral("error"), record.error);
    return event;
}

} // namespace

TServerTrace::TServerTrace(TTranscript &transcript)
{
    // The lambda holds the transcript by reference, so the transcript must outlive this object.
    ServerCallLog::setObserver(
        [&transcript](const ServerCallRecord &record) { transcript.Add(QStringLiteral("serverCall"), CallEvent(record)); });
}

TServerTrace::~TServerTrace()
{
    ServerCallLog::setObserver({});
}
