#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QDialog;
class TComponent;
class TTranscript;

// Plays one lookup step: answers the criteria window when it comes first (typing the
// criteria into its fields), then in the lookup window clicks the row whose fields
// show the step's values and accepts it, or cancels for "pick": null. Records the
// lookup's caption, column titles, row count and the values the lookup button got.
class TLookupDriver
{
public:
    // Raises TScriptError for a malformed step.
    TLookupDriver(const QJsonObject &step, TTranscript &transcript, QString button);

    // For the dialog service: true when the window was one of the lookup's.
    bool Drive(QDialog &dialog);
    // Once the lookup has ended: the record. Raises TScriptError when no lookup
    // window came or the row was not there.
    void Finish(TComponent &button);

private:
    void AnswerCriteria(QDialog &window);
    void PickRow(QDialog &window);

    TTranscript &FTranscript;
    QString FButton;
    QJsonArray FCriteria;
    bool FHasCriteria = false;
    QJsonObject FPick;
    bool FCancel = false;
    bool FShown = false;
    QJsonObject FRecord;
    QString FFailure;
};
