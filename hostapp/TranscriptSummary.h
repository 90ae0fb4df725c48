#pragma once

#include <QJsonObject>
#include <QString>

// A transcript told for people: the session, the employee the lookups returned, the
// settings of the run as the state steps saw them, each message box with its answer,
// the settlement request element by element, the server's answers, failures of the
// exports and the lines of an error report.
QString TranscriptSummary(const QJsonObject &transcript);
