/*
 * Runs a JSON script against the module the way a person would use it: loads it into the host's
 * window, plays the steps with simulated keys and clicks, and unloads it. Run resolves and checks
 * the script, plants the server faults, then calls Load and RunSteps; RunStep finds the method for
 * a step in FSteps. Errors travel as TScriptError and gain the step's path on the way up, while
 * failures inside dialogs wait in THostDialogs until CheckDialogs reads them. FLoaded and
 * FUnloaded decide which steps are allowed.
 */
#include "ScriptRunner.h"

#include "ComponentState.h"
#include "HostDialogs.h"
#include "HostWindow.h"
#include "LookupDriver.h"
#include "ModuleLibrary.h"
#include "ServerTrace.h"
#include "Transcript.h"
#include "VariantJson.h"

#include "platform/hostlib/HostSession.h"
#include "platform/oleauto/OleString.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/PreviewForm.h"
#include "platform/report/Report.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ManagedString.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/TabSheet.h"
#include "servers/common/ServerFaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const QString SettlementServer = QStringLiteral("VDefpay.VDefpayDmr");
const QString SettlementBridge = QStringLiteral("VDefpayBD.VDefpay");
const QString ModuleServer = QStringLiteral("VReinpay.VReinpayDmr");

[[noreturn]] void Bad(const QString &message)
{
    throw TScriptError(message.toStdString());
}

// A JSON document has a list or an object at its top, so the value is wrapped in a list and the
// two brackets are cut off again: the text abc is written as ["abc"] and returned as "abc", quotes
// included.
QString Describe(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Handles what is already waiting, for about 50 ms at most, and returns as soon as nothing is
// pending. It does not wait for timers that are due later; WaitMs is for that.
void ProcessEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Waits the time, handling the window messages meanwhile.
void WaitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A snapshot of the session's global variables, taken right after the load call. Handles are
// stored as doubles, which hold whole numbers exactly up to 2 to the power 53.
QJsonObject SessionVariables()
{
    QJsonObject variables{
        {QStringLiteral("gHandleTareas"), double(gHandleTareas)},
        {QStringLiteral("gStParSrv"), gStParSrv},
        {QStringLiteral("gStParUsu"), gStParUsu},
        {QStringLiteral("gStParPas"), gStParPas},
        {QStringLiteral("gStParEmp"), gStParEmp},
        {QStringLiteral("gStParHpv"), gStParHpv},
        {QStringLiteral("gStAliasCnx"), gStAliasCnx},
        {QStringLiteral("gStProtocolo"), gStProtocolo},
        {QStringLiteral("gStServerGUID"), gStServerGUID},
        {QStringLiteral("gStServerName"), gStServerName},
        {QStringLiteral("gStServerGUIDNet"), gStServerGUIDNet},
        {QStringLiteral("gStServerNameNet"), gStServerNameNet},
        {QStringLiteral("gStPublicKeyToken"), gStPublicKeyToken},
        {QStringLiteral("gStVersionCliente"), gStVersionCliente},
        {QStringLiteral("gStFechaCliente"), gStFechaCliente},
        {QStringLiteral("gStCodiUsua"), gStCodiUsua},
        {QStringLiteral("gStPassUsua"), gStPassUsua},
        {QStringLiteral("gStTipoUsuario"), gStTipoUsuario},
        {QStringLiteral("gStCodiEmpr"), gStCodiEmpr},
        {QStringLiteral("gInSessionID"), gInSessionID},
        {QStringLiteral("gStDirIP"), gStDirIP},
        {QStringLiteral("gStParPerIns"), gStParPerIns},
        {QStringLiteral("gStNombProg"), gStNombProg},
        {QStringLiteral("Tag"), Application ? Application->Tag() : 0},
    };
    // A list that does not exist is written as null, which keeps it apart from an empty list.
    QJsonValue params = QJsonValue::Null;
    if (gSlParams)
        params = QJsonArray::fromStringList(gSlParams->Items());
    variables.insert(QStringLiteral("gSlParams"), params);
    return variables;
}

// The servers' program identifiers of a script's server name; the settlement server
// answers under its own name and under that of its bridge.
QStringList ServerIds(const QString &server, const QString &path)
{
    if (server == QLatin1String("settlement"))
        return {SettlementServer, SettlementBridge};
    if (server == QLatin1String("module"))
        return {ModuleServer};
    Bad(path + ": \"server\" must be \"settlement\" or \"module\", not " + Describe(server));
}

// Reads the effects of one fault; PlantFaults reads its server and function. A key that is absent
// leaves the default of ServerFault in place. `any` notes that a key was present, not that its
// value says something: {"code": 0} is accepted, while an entry with none of the six keys is
// refused.
ServerFault FaultOf(const QJsonObject &entry, const QString &path)
{
    ServerFault fault;
    bool any = false;
    if (entry.contains(QStringLiteral("code"))) {
        fault.resultCode = IntegerField(entry, QStringLiteral("code"));
        any = true;
    }
    if (entry.contains(QStringLiteral("text"))) {
        fault.errorText = TextField(entry, QStringLiteral("text"));
        any = true;
    }
    if (entry.contains(QStringLiteral("exception"))) {
        fault.exceptionMessage = TextField(entry, QStringLiteral("exception"));
        any = true;
    }
    if (entry.contains(QStringLiteral("delayMs"))) {
        fault.delayMs = IntegerField(entry, QStringLiteral("delayMs"));
        any = true;
    }
    if (entry.contains(QStringLiteral("missingElement"))) {
        fault.missingResultElement = BooleanField(entry, QStringLiteral("missingElement"));
        any = true;
    }
    if (entry.contains(QStringLiteral("results"))) {
        if (!entry.value(QStringLiteral("results")).isArray())
            Bad(path + ": \"results\" must be a list of values");
        QList<Variant> results;
        // VariantFromJson reports a value it cannot convert with std::invalid_argument, which is
        // turned into a script error that names the fault.
        try {
            for (const QJsonValue &value : entry.value(QStringLiteral("results")).toArray())
                results.append(VariantFromJson(value));
        } catch (const std::invalid_argument &error) {
            Bad(path + ": \"results\": " + QString::fromUtf8(error.what()));
        }
        // Assigned even when the list is empty, so an empty list is a given result and not an
        // absent one.
        fault.results = results;
        any = true;
    }
    if (!any)
        Bad(path + ": a fault needs one of code, text, exception, delayMs, missingElement, results");
    return fault;
}

} // namespace

// A missing key yields an undefined value, which is no text either, so absence and a wrong type
// are refused alike. For an optional field the caller asks contains() first. IntegerField and
// BooleanField work the same way.
QString TextField(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    if (!value.isString())
        Bad("\"" + name + "\" must be a text, not " + Describe(value));
    return value.toString();
}

int IntegerField(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    // toInt() gives 0 for a number that is not whole or does not fit an int, and comparing it with
    // the double exposes that: 2.5 and 3000000000 both give 0 and are refused, whereas a real 0
    // equals itself and passes.
    if (!value.isDouble() || value.toDouble() != double(value.toInt()))
        Bad("\"" + name + "\" must be a whole number, not " + Describe(value));
    return value.toInt();
}

bool BooleanField(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    if (!value.isBool())
        Bad("\"" + name + "\" must be true or false, not " + Describe(value));
    return value.toBool();
}

// Returns a copy of the value, at any depth, in which an object with the single member "env" is
// replaced by the text of that environment variable. An object that has "env" beside other members
// is treated as ordinary data. The replacement is a text, so it cannot fill a field that
// IntegerField or BooleanField reads.
QJsonValue TScriptRunner::ResolveEnvironment(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray resolved;
        for (const QJsonValue &item : value.toArray())
            resolved.append(ResolveEnvironment(item));
        return resolved;
    }
    if (!value.isObject())
        return value;
    const QJsonObject object = value.toObject();
    if (object.size() == 1 && object.contains(QStringLiteral("env"))) {
        const QString name = object.value(QStringLiteral("env")).toString();
        // A variable that is set but empty is accepted; an unset one stops the script, so a
        // forgotten variable does not pass for an empty text.
        if (name.isEmpty() || !qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
            Bad("the environment variable " + Describe(object.value(QStringLiteral("env"))) + " is not set");
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    }
    QJsonObject resolved;
    for (auto it = object.begin(); it != object.end(); ++it)
        resolved.insert(it.key(), ResolveEnvironment(it.value()));
    return resolved;
}

TScriptRunner::TScriptRunner(TModuleLibrary &module, TTranscript &transcript, THostDialogs &dialogs,
                             THostWindow &window)
    : FModule(module)
    , FTranscript(transcript)
    , FDialogs(dialogs)
    , FWindow(window)
{
    // Wraps a method pointer so that the table holds one kind of callable. The lambdas keep
    // `this`, so the runner has to stay at its address for as long as the table is used.
    const auto bind = [this](void (TScriptRunner::*step)(const QJsonObject &)) {
        return [this, step](const QJsonObject &object) { (this->*step)(object); };
    };
    // A name is the key that selects the step and, for a method that takes an argument, also the
    // key under which it reads its main value. A new step therefore needs its entry here and a
    // method that reads the same key.
    FSteps = {
        {QStringLiteral("answers"), bind(&TScriptRunner::Answers)},
        {QStringLiteral("set"), bind(&TScriptRunner::Set)},
        {QStringLiteral("check"), bind(&TScriptRunner::Check)},
        {QStringLiteral("click"), bind(&TScriptRunner::Click)},
        {QStringLiteral("select"), bind(&TScriptRunner::Select)},
        {QStringLiteral("page"), bind(&TScriptRunner::Page)},
        {QStringLiteral("key"), bind(&TScriptRunner::Key)},
        {QStringLiteral("closeWindow"), bind(&TScriptRunner::CloseWindow)},
        {QStringLiteral("wait"), bind(&TScriptRunner::Wait)},
        {QStringLiteral("lookup"), bind(&TScriptRunner::Lookup)},
        {QStringLiteral("state"), bind(&TScriptRunner::State)},
        {QStringLiteral("company"), bind(&TScriptRunner::Company)},
        {QStringLiteral("height"), bind(&TScriptRunner::Height)},
        {QStringLiteral("resize"), bind(&TScriptRunner::Resize)},
        {QStringLiteral("resizeW"), bind(&TScriptRunner::ResizeW)},
        {QStringLiteral("identity"), bind(&TScriptRunner::Identity)},
        {QStringLiteral("report"), bind(&TScriptRunner::Report)},
        {QStringLiteral("screenshot"), bind(&TScriptRunner::Screenshot)},
        {QStringLiteral("unload"), bind(&TScriptRunner::Unload)},
        {QStringLiteral("faults"), bind(&TScriptRunner::Faults)},
    };
}

void TScriptRunner::Run(const QJsonObject &rawScript)
{
    // Resolved once for the whole script, so the checks below and the steps see final values.
    const QJsonObject script = ResolveEnvironment(rawScript).toObject();
    for (auto it = script.begin(); it != script.end(); ++it) {
        static const QStringList known = {QStringLiteral("session"), QStringLiteral("faults"),
                                          QStringLiteral("steps"), QStringLiteral("expect"),
                                          QStringLiteral("title")};
        // Unknown keys are refused so that a misspelt "steps" does not leave a script that does
        // nothing and still passes.
        if (!known.contains(it.key()))
            Bad("unknown key \"" + it.key() + "\" at the top of the script");
    }
    if (!script.value(QStringLiteral("session")).isObject())
        Bad("the script needs a \"session\" object");
    if (script.contains(QStringLiteral("faults")) && !script.value(QStringLiteral("faults")).isArray())
        Bad("\"faults\" must be a list");
    if (script.contains(QStringLiteral("steps")) && !script.value(QStringLiteral("steps")).isArray())
        Bad("\"steps\" must be a list");

    // Lives until Run is left, by an exception too, and so spans the load, the steps and the
    // closing of the window.
    TServerTrace trace(FTranscript);
    // Planted before the load, so that server calls made while loading meet the faults as well.
    PlantFaults(script.value(QStringLiteral("faults")).toArray());
    Load(script.value(QStringLiteral("session")).toObject());
    RunSteps(script.value(QStringLiteral("steps")).toArray(), QStringLiteral("step"));
    // A script that did not unload the module gets the ordinary ending: closing the window runs
    // the close handler, which unloads. Boxes that come up meanwhile take their answers from the
    // queue, so the check for leftovers has to follow.
    if (FLoaded && !FUnloaded)
        CloseWindow({});
    // An answer still queued means that a box the script expected did not come.
    if (FDialogs.PendingAnswers() > 0)
        Bad("answers left over at the end of the script: " + FDialogs.PendingAnswersText());
}

// Replaces the whole plan instead of adding to it: faults and pace are cleared first, so an empty
// list removes what was planted before. A "faults" step in mid-script therefore has to repeat the
// faults it wants to keep.
void TScriptRunner::PlantFaults(const QJsonArray &faults)
{
    ServerFaults::clearAll();
    ServerFaults::setPaceMs(0);
    for (int i = 0; i < faults.size(); ++i) {
        const QString path = QStringLiteral("fault %1").arg(i + 1);
        if (!faults[i].isObject())
            Bad(path + ": must be an object");
        const QJsonObject entry = faults[i].toObject();
        try {
            if (entry.contains(QStringLiteral("paceMs"))) {
                // An entry with "paceMs" sets the general pace and nothing else; its other keys
                // are not read.
                ServerFaults::setPaceMs(IntegerField(entry, QStringLiteral("paceMs")));
                continue;
            }
            const ServerFault fault = FaultOf(entry, path);
            const QString function = TextField(entry, QStringLiteral("function"));
            // "settlement" stands for two program identifiers, so its fault is set under both and
            // takes effect whichever name is used.
            for (const QString &server : ServerIds(TextField(entry, QStringLiteral("server")), path))
                ServerFaults::set(server, function, fault);
        } catch (const TScriptError &error) {
            const QString message = QString::fromUtf8(error.what());
            // Messages from FaultOf mostly carry the path already, those from TextField and its
            // companions do not. The test keeps "fault 2: " from appearing twice.
            Bad(message.startsWith(path) ? message : path + ": " + message);
        }
    }
}

// Fills the global variables that the host sets itself. A key that is absent gives an empty text
// or 0, so no value of an earlier session is left behind.
void TScriptRunner::FillSession(const QJsonObject &session)
{
    const auto text = [&](const char *name) {
        return session.contains(QLatin1String(name)) ? TextField(session, QLatin1String(name)) : QString();
    };
    gStCodiUsua = text("codiUsua");
    gStPassUsua = text("passUsua");
    gStTipoUsuario = text("tipoUsuario");
    gStCodiEmpr = text("codiEmpr");
    gStDirIP = text("dirIP");
    gStParPerIns = text("parPerIns");
    gInSessionID = session.contains(QStringLiteral("sessionId")) ? IntegerField(session, QStringLiteral("sessionId")) : 0;
    Application->SetTag(session.contains(QStringLiteral("tag")) ? IntegerField(session, QStringLiteral("tag")) : 0);
    // Handed to the transcript before Load adds its first entry, because the session variables
    // recorded after the call include gStPassUsua and gStParPas.
    FTranscript.AddSecret(gStPassUsua);
    FTranscript.AddSecret(text("password"));
}

// Refuses a malformed session before the module is called, although the global variables may
// already be set by then. The outcome of the call goes into the transcript whether it succeeded or
// raised, and then the window is embedded.
void TScriptRunner::Load(const QJsonObject &session)
{
    static const QStringList known = {
        QStringLiteral("export"),   QStringLiteral("protocol"), QStringLiteral("alias"),
        QStringLiteral("server"),   QStringLiteral("user"),     QStringLiteral("password"),
        QStringLiteral("company"),  QStringLiteral("params"),   QStringLiteral("client"),
        QStringLiteral("codiUsua"), QStringLiteral("passUsua"), QStringLiteral("tipoUsuario"),
        QStringLiteral("codiEmpr"), QStringLiteral("sessionId"), QStringLiteral("dirIP"),
        QStringLiteral("parPerIns"), QStringLiteral("tag")};
    for (auto it = session.begin(); it != session.end(); ++it) {
        if (!known.contains(it.key()))
            Bad("session: unknown key \"" + it.key() + "\"");
    }
    QString exportForm = QStringLiteral("W");
    try {
        FillSession(session);
        if (session.contains(QStringLiteral("export")))
            exportForm = TextField(session, QStringLiteral("export"));
    } catch (const TScriptError &error) {
        Bad("session: " + QString::fromUtf8(error.what()));
    }
    if (exportForm != QLatin1String("W") && exportForm != QLatin1String("plain"))
        Bad("session: \"export\" must be \"W\" or \"plain\"");

    QStringList texts;
    // The order of this list is the order of the export's parameters. Both calls below pick the
    // texts by position, with texts[4] as the password, so the list and the calls must change
    // together.
    for (const char *name : {"protocol", "alias", "server", "user", "password", "company", "params", "client"}) {
        try {
            texts << (session.contains(QLatin1String(name)) ? TextField(session, QLatin1String(name)) : QString());
        } catch (const TScriptError &error) {
            Bad("session: " + QString::fromUtf8(error.what()));
        }
    }

    FTranscript.Add(QStringLiteral("marker"), {{QStringLiteral("marker"), QStringLiteral("load")},
                                               {QStringLiteral("export"), exportForm == "W" ? "VOpLoadDllW" : "VOpLoadDll"}});
    HWND handle = 0;
    const HWND host = FWindow.Handle();
    const bool loaded = CallExport(exportForm == "W" ? "VOpLoadDllW" : "VOpLoadDll", [&] {
        if (exportForm == QLatin1String("W")) {
            // The pointers lead into the buffers of `texts`, which must stay unchanged until the
            // call returns.
            const auto utf16 = [&](int i) { return reinterpret_cast<const char16_t *>(texts[i].utf16()); };
            handle = FModule.VOpLoadDllW(host, utf16(0), utf16(1), utf16(2), utf16(3), utf16(4), utf16(5),
                                         utf16(6), utf16(7));
        } else {
            // The strings stay in the vector until the call has returned, so the handles passed to
            // the module remain valid during it.
            std::vector<WideString> ole;
            for (const QString &text : texts)
                ole.emplace_back(text);
            handle = FModule.VOpLoadDll(host, ole[0].Handle(), ole[1].Handle(), ole[2].Handle(),
                                        ole[3].Handle(), ole[4].Handle(), ole[5].Handle(), ole[6].Handle(),
                                        ole[7].Handle());
        }
    });
    QJsonObject load{{QStringLiteral("handle"), double(handle)}, {QStringLiteral("variables"), SessionVariables()}};
    load.insert(QStringLiteral("failed"), !loaded);
    FTranscript.SetLoad(load);
    // An export that raised is a recorded outcome, not a script error. The script goes on with
    // FLoaded false, and RunStep then lets through the steps that do not need the module loaded.
    if (!loaded)
        return;
    FLoaded = true;
    if (!FWindow.Embed(handle))
        Bad("the load returned the handle " + QString::number(handle) + ", which names no window of the module");
    // A failed unload at the window's close keeps the window, and the host shows why.
    FWindow.SetCloseHandler([this] { return UnloadModule(true); });
    FWindow.activateWindow();
    // With a person at the window there is no script to drive, so neither the wait for activation
    // nor the check of the dialogs applies.
    if (FInteractive)
        return;
    // The steps type into the focused control, and a window has to be active for one of its
    // controls to have the focus.
    if (!QTest::qWaitForWindowActive(&FWindow, 2000))
        Bad("the host's window did not become active");
    ProcessEvents();
    CheckDialogs(QStringLiteral("the load"));
}

// FInteractive has to be set before Load, which returns early because of it; it also makes
// CallExport show a failure in a message box. The result is false when the export raised, whereas
// a malformed session raises TScriptError.
bool TScriptRunner::LoadInteractive(const QJsonObject &session)
{
    FInteractive = true;
    Load(ResolveEnvironment(session).toObject());
    return FLoaded;
}

// The calls into the module go through here, so an exception from an export becomes a transcript
// entry and a false result, and the caller decides whether the script can go on. An exception that
// is not a std::exception passes through.
bool TScriptRunner::CallExport(const QString &name, const std::function<void()> &call, bool showFailure)
{
    try {
        call();
        return true;
    } catch (const std::exception &error) {
        FTranscript.Add(QStringLiteral("exportFailure"),
                        {{QStringLiteral("export"), name}, {QStringLiteral("message"), ExceptionMessage(error)}});
        // The entry above is written first, so the failure stands in the transcript before the box
        // that shows it. The flags are the ones THostDialogs looks for when it marks a box as an
        // error.
        if (FInteractive || showFailure)
            Application->MessageBox(ExceptionMessage(error), Application->Title(), MB_ICONERROR | MB_OK);
        return false;
    }
}

// Boxes and windows are answered deep inside the module's handlers, where a script error would
// have to pass through the module and the event loop. The reason waits in FDialogs and is raised
// here, once control is back in the runner.
void TScriptRunner::CheckDialogs(const QString &path)
{
    if (!FDialogs.Failure().isEmpty())
        Bad(path + ": " + FDialogs.Failure());
}

void TScriptRunner::RunSteps(const QJsonArray &steps, const QString &path)
{
    for (int i = 0; i < steps.size(); ++i) {
        // Steps are counted from 1 and paths nest: the first step inside the click that is step 3
        // is called "step 3 during 1".
        const QString stepPath = QStringLiteral("%1 %2").arg(path).arg(i + 1);
        if (!steps[i].isObject())
            Bad(stepPath + ": a step must be an object, not " + Describe(steps[i]));
        RunStep(steps[i].toObject(), stepPath);
    }
}

void TScriptRunner::RunStep(const QJsonObject &step, const QString &path)
{
    auto found = FSteps.end();
    // QJsonObject gives its keys in sorted order, and the first that names a step decides; the
    // others are arguments. In {"index": 2, "select": "X"} "index" is no step, so "select" is
    // found. A new step must not share its name with an argument of another step, or it could be
    // chosen instead.
    for (auto it = step.begin(); it != step.end() && found == FSteps.end(); ++it)
        found = FSteps.find(it.key());
    if (found == FSteps.end())
        Bad(path + ": unknown step " + Describe(step));
    // Before a successful load these four steps pass, as they do not use the process window.
    if (found->first != QLatin1String("faults") && found->first != QLatin1String("answers")
        && found->first != QLatin1String("identity") && found->first != QLatin1String("wait") && !FLoaded)
        Bad(path + ": the module is not loaded");
    // After the unload the set differs: "unload" may be repeated, while "answers" is refused.
    if (FUnloaded && found->first != QLatin1String("identity") && found->first != QLatin1String("faults")
        && found->first != QLatin1String("wait") && found->first != QLatin1String("unload"))
        Bad(path + ": the module was unloaded");

    FTranscript.Add(QStringLiteral("marker"), {{QStringLiteral("marker"), QStringLiteral("step")},
                                               {QStringLiteral("step"), path},
                                               {QStringLiteral("action"), found->first}});
    // Steps can nest through "during", so the outer path is put back when the inner step ends, on
    // the error path as well.
    const QString previous = FStepPath;
    FStepPath = path;
    try {
        found->second(step);
    } catch (const TScriptError &error) {
        const QString message = QString::fromUtf8(error.what());
        FStepPath = previous;
        // A message from a nested step already begins with its own, longer path, such as "step 3
        // during 1: ", and is passed on unchanged.
        Bad(message.startsWith(QLatin1String("step ")) ? message : path + ": " + message);
    }
    FStepPath = previous;
    // Events left by the step are handled before the check, so a box they open is charged to this
    // step and not to the next.
    ProcessEvents();
    CheckDialogs(path);
}

// ----- steps -----

void TScriptRunner::Answers(const QJsonObject &step)
{
    if (!step.value(QStringLiteral("answers")).isArray())
        Bad("\"answers\" must be a list");
    for (const QJsonValue &item : step.value(QStringLiteral("answers")).toArray()) {
        THostDialogs::TAnswer answer;
        QString name;
        // A bare word has neither a text condition nor a delay, so it fits the next box whatever
        // that says. The object form {"answer": "no", "when": "Delete", "afterMs": 200} waits for
        // a box whose text begins with "Delete" and holds it open for 200 ms.
        if (item.isString()) {
            name = item.toString();
        } else if (item.isObject()) {
            const QJsonObject object = item.toObject();
            name = TextField(object, QStringLiteral("answer"));
            if (object.contains(QStringLiteral("when")))
                answer.When = TextField(object, QStringLiteral("when"));
            if (object.contains(QStringLiteral("afterMs")))
                answer.AfterMs = IntegerField(object, QStringLiteral("afterMs"));
        } else {
            Bad("an answer must be a text or an object, not " + Describe(item));
        }
        answer.Answer = THostDialogs::AnswerOfName(name);
        if (answer.Answer == 0)
            Bad("unknown answer " + Describe(name));
        FDialogs.Queue(answer);
    }
}

// There is no form before a load has been embedded, nor after an accepted close, when THostWindow
// drops it.
TForm &TScriptRunner::ProcessForm() const
{
    TForm *form = FWindow.ProcessForm();
    if (!form)
        Bad("there is no process window");
    return *form;
}

TComponent &TScriptRunner::Component(const QString &name) const
{
    TForm &form = ProcessForm();
    // The form is not one of its own components, so its name is compared separately, without
    // regard to case.
    if (name.compare(form.Name(), Qt::CaseInsensitive) == 0)
        return form;
    TComponent *component = form.FindComponent(name);
    if (!component)
        Bad("the form has no component " + Describe(name));
    return *component;
}

// A modal window that closed may leave no window active; a person's next click
// activates the host's window again.
void TScriptRunner::ActivateHostWindow() const
{
    if (QApplication::activeWindow() == &FWindow)
        return;
    FWindow.activateWindow();
    if (!QTest::qWaitForWindowActive(&FWindow, 2000))
        Bad("the host's window did not become active");
}

// Raises for a control that a person could not click, so the script stops with a reason instead of
// a click without effect. The window is activated first, which the later focus tests rely on.
TControl &TScriptRunner::UsableControl(const QString &name) const
{
    ActivateHostWindow();
    auto *control = dynamic_cast<TControl *>(&Component(name));
    if (!control)
        Bad(Describe(name) + " is not a control");
    if (!control->Widget()->isVisible())
        Bad(Describe(name) + " is not visible");
    if (!control->Widget()->isEnabled())
        Bad(Describe(name) + " is disabled");
    return *control;
}

// Tab moves the focus on, as a person would, so the control's exit handling runs. If a handler has
// already moved the focus, no key is sent.
void TScriptRunner::Leave(QWidget *widget)
{
    if (widget->hasFocus())
        QTest::keyClick(widget, Qt::Key_Tab);
}

// Tells whether the step's control is within reach, without raising for one that is hidden or
// disabled. The first of these keys that holds a text decides; a step with none of them can run at
// once. An unknown name also gives true, so that the step runs and reports its own error instead
// of being waited for in vain.
bool TScriptRunner::CanAct(const QJsonObject &step) const
{
    for (const char *key : {"set", "check", "click", "select", "lookup"}) {
        if (!step.value(QLatin1String(key)).isString())
            continue;
        auto *control = dynamic_cast<TControl *>(ProcessForm().FindComponent(step.value(QLatin1String(key)).toString()));
        return !control || (control->Widget()->isVisible() && control->Widget()->isEnabled());
    }
    return true;
}

void TScriptRunner::Set(const QJsonObject &step)
{
    TControl &control = UsableControl(TextField(step, QStringLiteral("set")));
    const QString text = TextField(step, QStringLiteral("text"));
    QWidget *widget = control.Widget();
    // For a windowed control the focus and the keys belong to its client widget, which need not be
    // the outer one.
    if (auto *windowed = dynamic_cast<TWinControl *>(&control))
        widget = windowed->ClientWidget();
    QTest::mouseClick(widget, Qt::LeftButton);
    ProcessEvents();
    if (!widget->hasFocus())
        Bad(Describe(control.Name()) + " did not take the focus");
    // The old text is removed with its own keystrokes, so an empty "text" leaves the control
    // cleared.
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    QTest::keyClicks(widget, text);
    ProcessEvents();
    Leave(widget);
}

void TScriptRunner::Check(const QJsonObject &step)
{
    TControl &control = UsableControl(TextField(step, QStringLiteral("check")));
    const bool checked = BooleanField(step, QStringLiteral("checked"));
    auto *box = qobject_cast<QAbstractButton *>(control.Widget());
    if (!box || !box->isCheckable())
        Bad(Describe(control.Name()) + " is not a check box");
    // A click toggles, so it is sent only when the state differs. The second test catches a click
    // that did not help, for example on a radio button that should be unchecked: clicking a
    // checked one leaves it checked.
    if (box->isChecked() != checked)
        QTest::mouseClick(box, Qt::LeftButton);
    if (box->isChecked() != checked)
        Bad(Describe(control.Name()) + " did not take the state");
}

void TScriptRunner::Click(const QJsonObject &step)
{
    TControl &control = UsableControl(TextField(step, QStringLiteral("click")));
    if (step.contains(QStringLiteral("during"))) {
        if (!step.value(QStringLiteral("during")).isArray())
            Bad("\"during\" must be a list of steps");
        // The steps run from the click's own wait, as soon as its loop handles the window
        // messages with the first step's control in reach (the run shows its progress tab
        // only once it has started).
        const QJsonArray during = step.value(QStringLiteral("during")).toArray();
        // Shared with the timer's callback, which holds copies of these pointers, so what it
        // writes can be read here after the click.
        auto failure = std::make_shared<QString>();
        auto ran = std::make_shared<bool>(false);
        const QString path = FStepPath + QStringLiteral(" during");
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, &FWindow, [this, during, failure, ran, path, &poll] {
            // Not in reach yet: the timer asks again 20 ms later. An empty list has nothing to
            // wait for and counts as run.
            if (!during.isEmpty() && !CanAct(during.first().toObject()))
                return;
            // Stopped before the steps run, because they handle events themselves and a further
            // timeout would start them a second time.
            poll.stop();
            *ran = true;
            try {
                // An exception must not leave a timer callback and cross the event loop and the
                // module's handler. Its text is kept and raised again below, after the click has
                // returned.
                RunSteps(during, path);
            } catch (const TScriptError &error) {
                *failure = QString::fromUtf8(error.what());
            }
        });
        poll.start();
        // The click returns when the control's handler has ended; until then the timer can fire
        // only from event loops that the handler itself runs.
        QTest::mouseClick(control.Widget(), Qt::LeftButton);
        poll.stop();
        ProcessEvents();
        if (!failure->isEmpty())
            Bad(*failure);
        // A handler that ended too soon, or never brought the control into reach, is an error, as
        // the steps would otherwise be skipped without a word.
        if (!*ran)
            Bad("the click's handler ended before its \"during\" steps could run");
        return;
    }
    QTest::mouseClick(control.Widget(), Qt::LeftButton);
}

void TScriptRunner::Select(const QJsonObject &step)
{
    TControl &control = UsableControl(TextField(step, QStringLiteral("select")));
    const int index = IntegerField(step, QStringLiteral("index"));
    // The combo box may be the control's widget or lie inside it; both are tried before the
    // control is taken for a radio group.
    if (auto *combo = control.Widget()->findChild<QComboBox *>(); combo || qobject_cast<QComboBox *>(control.Widget())) {
        if (!combo)
            combo = qobject_cast<QComboBox *>(control.Widget());
        if (index < 0 || index >= combo->count())
            Bad(QStringLiteral("%1 has no item %2").arg(Describe(control.Name())).arg(index));
        QTest::mouseClick(combo, Qt::LeftButton);
        ProcessEvents();
        // The list is open: a person moves to the item and takes it with Enter.
        QWidget *target = combo->view()->isVisible() ? combo->view() : static_cast<QWidget *>(combo);
        // Home goes to the first item and each Down moves one further, so index 2 means Home,
        // Down, Down, Enter. Keys can skip an item that cannot be chosen, which the comparison
        // with currentIndex() below would show.
        QTest::keyClick(target, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(target, Qt::Key_Down);
        QTest::keyClick(target, Qt::Key_Return);
        ProcessEvents();
        if (combo->currentIndex() != index)
            Bad(QStringLiteral("%1 did not take item %2").arg(Describe(control.Name())).arg(index));
        return;
    }
    // The index counts the radio buttons in the order in which Qt lists the children of the
    // group's widget.
    const QList<QRadioButton *> buttons = control.Widget()->findChildren<QRadioButton *>();
    if (buttons.isEmpty())
        Bad(Describe(control.Name()) + " is neither a radio group nor a combo box");
    if (index < 0 || index >= buttons.size())
        Bad(QStringLiteral("%1 has no item %2").arg(Describe(control.Name())).arg(index));
    if (!buttons[index]->isVisible() || !buttons[index]->isEnabled())
        Bad(QStringLiteral("item %1 of %2 cannot be chosen").arg(index).arg(Describe(control.Name())));
    QTest::mouseClick(buttons[index], Qt::LeftButton);
}

void TScriptRunner::Page(const QJsonObject &step)
{
    const QString name = TextField(step, QStringLiteral("page"));
    auto *sheet = dynamic_cast<TTabSheet *>(&Component(name));
    if (!sheet || !sheet->PageControl())
        Bad(Describe(name) + " is not a tab of a page control");
    QTabWidget *tabs = sheet->PageControl()->TabWidget();
    const int index = tabs->indexOf(sheet->Widget());
    if (!tabs->isVisible() || !tabs->isEnabled() || index < 0 || !tabs->isTabVisible(index))
        Bad("the tab " + Describe(name) + " is not shown");
    QTabBar *bar = tabs->tabBar();
    // The tab is clicked instead of set by index, so the page changes as it does for a person. The
    // current index is compared afterwards because the click alone does not prove that the page
    // opened.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    ProcessEvents();
    if (tabs->currentIndex() != index)
        Bad("the tab " + Describe(name) + " did not open");
}

void TScriptRunner::Key(const QJsonObject &step)
{
    const QString key = TextField(step, QStringLiteral("key"));
    // Qt has a key of its own for Shift+Tab, Key_Backtab, which comes with the Shift modifier.
    static const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
        {QStringLiteral("Escape"), {Qt::Key_Escape, Qt::NoModifier}},
        {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
        {QStringLiteral("Shift+Tab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
    };
    Qt::Key code = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (const auto found = keys.find(key); found != keys.end()) {
        code = found->second.first;
        modifiers = found->second.second;
    } else if (key.size() >= 2 && key[0] == u'F' && key.mid(1).toInt() >= 1 && key.mid(1).toInt() <= 12) {
        // The function keys have consecutive codes: for "F5" the number is 5, and Key_F1 + 5 - 1
        // is Key_F5. "F13" is out of range and "Fx" converts to 0, so both end as unknown keys.
        code = Qt::Key(Qt::Key_F1 + key.mid(1).toInt() - 1);
    } else {
        Bad("unknown key " + Describe(key) + " (Enter, Escape, Tab, Shift+Tab, F1 to F12)");
    }
    // Comes before the question for the focus, since without an active window there is no focused
    // widget.
    ActivateHostWindow();
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        Bad("no control has the focus");
    QTest::keyClick(focused, code, modifiers);
}

// Closes through closeEvent, so the handler planted by Load unloads the module, and the window
// stays open if that fails. Run also calls this at the end, with an empty object.
void TScriptRunner::CloseWindow(const QJsonObject &)
{
    FWindow.close();
    ProcessEvents();
}

void TScriptRunner::Wait(const QJsonObject &step)
{
    WaitMs(IntegerField(step, QStringLiteral("wait")));
}

void TScriptRunner::Lookup(const QJsonObject &step)
{
    const QString name = TextField(step, QStringLiteral("lookup"));
    TControl &button = UsableControl(name);
    // Built before the click, so a malformed step is refused while no window is open yet.
    TLookupDriver driver(step, FTranscript, name);
    FDialogs.SetModalHandler([&driver](QDialog &dialog) { return driver.Drive(dialog); });
    QTest::mouseClick(button.Widget(), Qt::LeftButton);
    ProcessEvents();
    // The handler refers to the local driver, so it must be taken out before this method ends. By
    // now the click has returned and the modal windows have closed.
    FDialogs.SetModalHandler({});
    driver.Finish(Component(name));
}

void TScriptRunner::State(const QJsonObject &step)
{
    if (!step.value(QStringLiteral("state")).isArray())
        Bad("\"state\" must be a list of component names");
    QJsonObject components;
    for (const QJsonValue &name : step.value(QStringLiteral("state")).toArray()) {
        if (!name.isString())
            Bad("\"state\" must list component names, not " + Describe(name));
        // The state is stored under the name as the script spells it; a name listed twice appears
        // once.
        components.insert(name.toString(), ComponentState(Component(name.toString())));
    }
    FTranscript.Add(QStringLiteral("state"), {{QStringLiteral("components"), components}});
}

void TScriptRunner::Company(const QJsonObject &step)
{
    // The company travels in the application's Tag, the same place that "tag" of the session fills
    // before the load.
    Application->SetTag(IntegerField(step, QStringLiteral("company")));
}

void TScriptRunner::Height(const QJsonObject &step)
{
    const int height = IntegerField(step, QStringLiteral("height"));
    // An exception from the export is recorded by CallExport, and the script goes on.
    CallExport(QStringLiteral("CambiarAltura"), [&] { FModule.CambiarAltura(height); });
}

void TScriptRunner::Resize(const QJsonObject &step)
{
    const QJsonArray size = step.value(QStringLiteral("resize")).toArray();
    // A value that is no list turns into an empty one and fails the size test here.
    if (size.size() != 2 || !size[0].isDouble() || !size[1].isDouble())
        Bad("\"resize\" must be two whole numbers");
    CallExport(QStringLiteral("CambiarTamano"), [&] { FModule.CambiarTamano(size[0].toInt(), size[1].toInt()); });
}

void TScriptRunner::ResizeW(const QJsonObject &step)
{
    const QJsonArray size = step.value(QStringLiteral("resizeW")).toArray();
    if (size.size() != 2 || !size[0].isString() || !size[1].isString())
        Bad("\"resizeW\" must be two texts");
    // Held in named variables so that the buffers outlive the call that receives their addresses.
    const ManagedString first(size[0].toString());
    const ManagedString second(size[1].toString());
    CallExport(QStringLiteral("CambiarTamanoW"), [&] { FModule.CambiarTamanoW(first.Data(), second.Data()); });
}

void TScriptRunner::Identity(const QJsonObject &)
{
    QJsonObject identity;
    const struct
    {
        const char *name;
        TGetServerText *plain;
        TGetServerTextW *wide;
    } exports[] = {{"GuidNet", FModule.getServerGuidNet, FModule.getServerGuidNetW},
                   {"NameNet", FModule.getServerNameNet, FModule.getServerNameNetW},
                   {"PublicT", FModule.getServerPublicT, FModule.getServerPublicTW}};
    for (int i = 0; i < 3; ++i) {
        BSTR plain = nullptr;
        const char16_t *wide = nullptr;
        const QString name = QString::fromLatin1(exports[i].name);
        // If either form of the export fails, this name is left out of the record and the loop
        // goes on with the next one; the failure itself is already in the transcript.
        if (!CallExport("getServer" + name, [&] { exports[i].plain(&plain); })
            || !CallExport("getServer" + name + "W", [&] { exports[i].wide(&wide); }))
            continue;
        QJsonObject entry{{QStringLiteral("text"), QStringFromBSTR(plain)},
                          {QStringLiteral("textW"), wide ? QString::fromUtf16(wide) : QString()}};
        // From the second "identity" step on, tells whether the wide export returned the same
        // address as the time before. In the first one there is nothing to compare with, so the
        // member is absent.
        if (FHaveIdentity)
            entry.insert(QStringLiteral("sameAddressW"), wide == FIdentityAddress[i]);
        FIdentityAddress[i] = wide;
        identity.insert("getServer" + name, entry);
        // The plain text is a BSTR that the caller frees, after it has been copied into the entry.
        // The wide pointer is not freed; its address is kept just for the comparison.
        SysFreeString(plain);
    }
    FHaveIdentity = true;
    FTranscript.Add(QStringLiteral("identity"), identity);
}

void TScriptRunner::Report(const QJsonObject &step)
{
    const QString path = TextField(step, QStringLiteral("report"));
    TControl &button = UsableControl(QStringLiteral("BitBtnError"));
    bool written = false;
    FDialogs.SetModalHandler([&](QDialog &dialog) {
        // False for a window that is not the preview makes the dialog service record a failure and
        // close that window.
        auto *preview = qobject_cast<TfrxPreviewForm *>(&dialog);
        if (!preview)
            return false;
        const TfrxReport &report = preview->Report();
        QJsonArray lines;
        for (int page = 0; page < report.PreparedPages().Count(); ++page) {
            for (const QString &line : report.PreparedPages().Page(page).Text().split(u'\n'))
                lines.append(line);
        }
        report.ExportToPdf(path);
        FTranscript.Add(QStringLiteral("report"), {{QStringLiteral("path"), path},
                                                   {QStringLiteral("pages"), report.PreparedPages().Count()},
                                                   {QStringLiteral("lines"), lines}});
        written = true;
        // Closed by the handler itself, after the lines and the PDF have been taken from the
        // report, because the dialog service counts a window that stays open as a failure.
        dialog.reject();
        return true;
    });
    QTest::mouseClick(button.Widget(), Qt::LeftButton);
    ProcessEvents();
    // The handler refers to `path` and `written`, both local here, so it is removed before they
    // go.
    FDialogs.SetModalHandler({});
    // If the dialog service has already noted a reason, it is left for CheckDialogs at the end of
    // the step, as it says more than this message.
    if (!written && FDialogs.Failure().isEmpty())
        Bad("the error button showed no report");
}

void TScriptRunner::Screenshot(const QJsonObject &step)
{
    const QString path = TextField(step, QStringLiteral("screenshot"));
    // Waiting repaints are handled first, so the picture shows the result of the steps before it.
    ProcessEvents();
    if (!FWindow.grab().save(path))
        Bad("cannot write the picture " + Describe(path));
    FTranscript.Add(QStringLiteral("screenshot"), {{QStringLiteral("path"), path}});
}

bool TScriptRunner::UnloadModule(bool showFailure)
{
    FTranscript.Add(QStringLiteral("marker"), {{QStringLiteral("marker"), QStringLiteral("unload")}});
    const bool unloaded =
        CallExport(QStringLiteral("VOpUnLoadDll"), [this] { FModule.VOpUnLoadDll(); }, showFailure);
    // Once true it stays true: a repeated unload that raises does not make the module count as
    // loaded again.
    FUnloaded = FUnloaded || unloaded;
    return unloaded;
}

void TScriptRunner::Unload(const QJsonObject &)
{
    // After a successful unload the close handler goes, so closing the window does not unload a
    // second time. After a failed one it stays, and the close at the end of the script tries
    // again.
    if (UnloadModule())
        FWindow.SetCloseHandler({});
}

void TScriptRunner::Faults(const QJsonObject &step)
{
    if (!step.value(QStringLiteral("faults")).isArray())
        Bad("\"faults\" must be a list");
    PlantFaults(step.value(QStringLiteral("faults")).toArray());
}
