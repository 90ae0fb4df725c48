/*
 * Logs each call before picking its scripted answer, so the log's new length chooses the answer; a
 * raising answer leaves args untouched.
 */
#include "RecordingServer.h"

#include "platform/rtl/SysUtils.h"

Variant RecordingServer::Invoke(const QString &method, QList<Variant> &args)
{
    calls.append({method, args});
    // With two answers, calls one, two and three take indexes 0, 1 and 1.
    const Answer answer = answers.isEmpty() ? Answer() : answers.at(qMin(calls.size(), answers.size()) - 1);
    if (answer.raise)
        throw Exception(*answer.raise);
    if (args.size() >= 3)
        args[2] = Variant(answer.errorText);
    return answer.value;
}
