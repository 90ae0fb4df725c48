#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <stdexcept>

class QWidget;
class TComponent;
class TControl;
class TForm;
class THostDialogs;
class THostWindow;
class TModuleLibrary;
class TTranscript;

// A script that cannot run as written: an unknown step or component, a value of the
// wrong type, a control a person could not use. The message names the step.
class TScriptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Runs one script against the loaded module: plants the faults, fills the host's
// session, calls the load export, shows the process window in the host's window and
// plays the steps with real key and mouse events, recording everything in the
// transcript. Ends with the unload when the script has none.
class TScriptRunner
{
public:
    TScriptRunner(TModuleLibrary &module, TTranscript &transcript, THostDialogs &dialogs, THostWindow &window);

    // Raises TScriptError for a bad script; a failing export is recorded, not raised.
    void Run(const QJsonObject &script);
    // The window of a person: loads with the session and leaves the rest to the user.
    // A failing export is shown in an error box as well. False when the load failed.
    bool LoadInteractive(const QJsonObject &session);

    // Every {"env": NAME} inside the value replaced by that variable's text. Raises
    // TScriptError naming a variable that is not set.
    static QJsonValue ResolveEnvironment(const QJsonValue &value);

private:
    using TStep = std::function<void(const QJsonObject &)>;

    void PlantFaults(const QJsonArray &faults);
    void FillSession(const QJsonObject &session);
    void Load(const QJsonObject &session);
    void RunSteps(const QJsonArray &steps, const QString &path);
    void RunStep(const QJsonObject &step, const QString &path);
    void CheckDialogs(const QString &path);
    // The unload export, its marker and its failure in the transcript.
    bool UnloadModule(bool showFailure = false);

    // Steps.
    void Answers(const QJsonObject &step);
    void Set(const QJsonObject &step);
    void Check(const QJsonObject &step);
    void Click(const QJsonObject &step);
    void Select(const QJsonObject &step);
    void Page(const QJsonObject &step);
    void Key(const QJsonObject &step);
    void CloseWindow(const QJsonObject &step);
    void Wait(const QJsonObject &step);
    void Lookup(const QJsonObject &step);
    void State(const QJsonObject &step);
    void Company(const QJsonObject &step);
    void Height(const QJsonObject &step);
    void Resize(const QJsonObject &step);
    void ResizeW(const QJsonObject &step);
    void Identity(const QJsonObject &step);
    void Report(const QJsonObject &step);
    void Screenshot(const QJsonObject &step);
    void Unload(const QJsonObject &step);
    void Faults(const QJsonObject &step);

    TForm &ProcessForm() const;
    void ActivateHostWindow() const;
    TComponent &Component(const QString &name) const;
    // The control, which a person must be able to see and use.
    TControl &UsableControl(const QString &name) const;
    void Leave(QWidget *widget);
    // A person could do the step now: its control, if it names one, is shown and enabled.
    bool CanAct(const QJsonObject &step) const;
    // Calls an export; a failure goes into the transcript. False when it failed.
    bool CallExport(const QString &name, const std::function<void()> &call, bool showFailure = false);

    TModuleLibrary &FModule;
    TTranscript &FTranscript;
    THostDialogs &FDialogs;
    THostWindow &FWindow;
    std::map<QString, TStep> FSteps;
    QString FStepPath;
    bool FInteractive = false;
    bool FLoaded = false;
    bool FUnloaded = false;
    bool FHaveIdentity = false;
    const char16_t *FIdentityAddress[3] = {};
};

// Strict readers of a step's fields; each raises TScriptError naming the field.
QString TextField(const QJsonObject &object, const QString &name);
int IntegerField(const QJsonObject &object, const QString &name);
bool BooleanField(const QJsonObject &object, const QString &name);
