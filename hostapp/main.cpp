// reinpay-host: the stand-in host application. It loads CReinpay.qmod, fills the
// host's session, calls the load export and shows the process window in its own;
// closing the window unloads the module. With --script it plays a script headless
// and writes its transcript; --summary prints a transcript for people.

#include "HostDialogs.h"
#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "ScriptRunner.h"
#include "TranscriptSummary.h"
#include "Transcript.h"

#include "platform/oleauto/ComObj.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

const QString ApplicationTitle = QStringLiteral("GESTION ADMON. REC. HUMANOS");

void PrintError(const QString &message)
{
    std::fprintf(stderr, "reinpay-host: %s\n", message.toLocal8Bit().constData());
}

// The file's JSON object; the error names the file.
std::optional<QJsonObject> ReadObject(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Covers two cases: text that does not parse, which leaves a null document, and valid JSON
    // with something else at the top, such as a list.
    if (!document.isObject()) {
        error = QStringLiteral("%1 is not a JSON object: %2 at offset %3")
                    .arg(fileName, parseError.errorString())
                    .arg(parseError.offset);
        return std::nullopt;
    }
    return document.object();
}

// The session of the window without a script: the demonstration user of the
// settlement server, from the environment.
QJsonObject DefaultSession()
{
    // Credentials are given as {"env": name}, so the session holds the names of variables and not
    // their values. The same object serves "user" and "codiUsua", and likewise "password" and
    // "passUsua", which keeps each pair in step.
    const QJsonObject user{{QStringLiteral("env"), QStringLiteral("REINPAY_DEMO_USER")}};
    const QJsonObject password{{QStringLiteral("env"), QStringLiteral("REINPAY_DEMO_PASSWORD")}};
    return {{QStringLiteral("protocol"), QStringLiteral("DCOM")},
            {QStringLiteral("alias"), QStringLiteral("REINPAY")},
            {QStringLiteral("server"), QStringLiteral("SRVNOMINA")},
            {QStringLiteral("user"), user},
            {QStringLiteral("password"), password},
            {QStringLiteral("company"), QStringLiteral("1")},
            {QStringLiteral("client"), QStringLiteral("1.0.0;2026-12-27")},
            {QStringLiteral("codiUsua"), user},
            {QStringLiteral("passUsua"), password},
            {QStringLiteral("tipoUsuario"), QStringLiteral("A")},
            {QStringLiteral("codiEmpr"), QStringLiteral("1")},
            {QStringLiteral("sessionId"), 1},
            {QStringLiteral("dirIP"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("parPerIns"), QStringLiteral("S")},
            {QStringLiteral("tag"), 1}};
}

// Every message box named in "expect" must have come.
QStringList MissingExpectations(const QJsonObject &script, const TTranscript &transcript)
{
    QStringList missing;
    // Timeline locks and returns a masked copy, so it is fetched once before the loops. The
    // comparison sees masked texts: an expectation about a message that holds a secret must be
    // written with the mask in its place.
    const QJsonArray timeline = transcript.Timeline();
    for (const QJsonValue &expected : script.value(QStringLiteral("expect")).toArray()) {
        bool found = false;
        for (const QJsonValue &event : timeline) {
            const QJsonObject object = event.toObject();
            // The expected text need only be part of the message, with the same case. Order is not
            // checked, and one message box can meet several expectations.
            found = found || (object.value(QStringLiteral("kind")) == QLatin1String("messageBox")
                              && object.value(QStringLiteral("text")).toString().contains(expected.toString()));
        }
        if (!found)
            missing << expected.toString();
    }
    return missing;
}

int RunScript(const QString &scriptFile, const QString &transcriptFile, TModuleLibrary &module)
{
    QString error;
    const std::optional<QJsonObject> script = ReadObject(scriptFile, error);
    if (!script) {
        PrintError(error);
        return 1;
    }
    // Declared before the window and the runner, so it is destroyed after them; the dialogs and
    // the runner are both built on it.
    TTranscript transcript;
    auto dialogs = std::make_unique<THostDialogs>(transcript, ApplicationTitle);
    // The reference is taken before the move below, after which dialogs no longer owns the object
    // and must not be dereferenced. The runner needs the same object that Application uses to show
    // messages.
    THostDialogs &answers = *dialogs;
    Application->SetDialogService(std::move(dialogs));
    THostWindow window;
    TScriptRunner runner(module, transcript, answers, window);
    int code = 0;
    try {
        runner.Run(*script);
    } catch (const TScriptError &failure) {
        // A stopped script does not return at once: the outcome is recorded and the transcript is
        // still written below, with the events up to the stop.
        transcript.SetOutcome(QStringLiteral("stopped"), QString::fromUtf8(failure.what()));
        PrintError(QStringLiteral("%1: %2").arg(scriptFile, QString::fromUtf8(failure.what())));
        code = 1;
    }
    // The dialogs were built on this function's local transcript, so Application must let go of
    // them before the function returns.
    Application->SetDialogService(nullptr);
    // A transcript that cannot be written gives 1, even when the script itself ran to its end.
    if (!transcript.Write(transcriptFile, error)) {
        PrintError(error);
        return 1;
    }
    // Expectations are checked only after a full run, since a stopped script would miss messages
    // merely because it never reached them. The code 3 lets a caller tell a missing message from
    // the failures that return 1.
    if (code == 0) {
        const QStringList missing = MissingExpectations(*script, transcript);
        if (!missing.isEmpty()) {
            PrintError(QStringLiteral("%1: the expected message did not come: %2")
                           .arg(scriptFile, missing.join(QStringLiteral("; "))));
            code = 3;
        }
    }
    return code;
}

int RunWindow(const QString &sessionFile, TModuleLibrary &module)
{
    QJsonObject session = DefaultSession();
    if (!sessionFile.isEmpty()) {
        QString error;
        const std::optional<QJsonObject> file = ReadObject(sessionFile, error);
        if (!file) {
            PrintError(error);
            return 1;
        }
        // The file's session replaces the default one as a whole; nothing is merged, so a field
        // the file leaves out is absent. A file without "session" gives an empty object.
        session = file->value(QStringLiteral("session")).toObject();
    }
    TTranscript transcript;
    // The runner's constructor asks for dialogs, but these are not handed to SetDialogService, so
    // the module's messages do not go through them by way of Application.
    THostDialogs unused(transcript, ApplicationTitle);
    THostWindow window;
    TScriptRunner runner(module, transcript, unused, window);
    try {
        if (!runner.LoadInteractive(session))
            return 1;
    } catch (const TScriptError &failure) {
        PrintError(QString::fromUtf8(failure.what()));
        return 1;
    }
    // The event loop runs inside this function, which keeps the window, the runner and the
    // transcript alive until the application quits. The transcript is not written in this mode.
    return QApplication::exec();
}

// A script runs headless unless the platform is chosen explicitly.
void ChooseHeadlessPlatform(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    // Reads the raw arguments because Qt picks its platform when QApplication is constructed,
    // before the parser can run; main must therefore call this first. Matching the start of the
    // argument also catches the form "--script=FILE.json".
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--script") || argument.startsWith("--summary"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    ChooseHeadlessPlatform(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("reinpay-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in host of CReinpay.qmod"));
    parser.addHelpOption();
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("Plays the script headless."),
                                    QStringLiteral("FILE.json"));
    const QCommandLineOption transcriptOption(QStringLiteral("transcript"),
                                              QStringLiteral("Where the transcript goes (default: standard output)."),
                                              QStringLiteral("OUT.json"));
    const QCommandLineOption session(QStringLiteral("session"),
                                     QStringLiteral("The window's session: the \"session\" of this script file."),
                                     QStringLiteral("FILE.json"));
    const QCommandLineOption summary(QStringLiteral("summary"), QStringLiteral("Prints a transcript for people."),
                                     QStringLiteral("TRANSCRIPT.json"));
    const QCommandLineOption moduleOption(QStringLiteral("module"), QStringLiteral("The module to load."),
                                          QStringLiteral("FILE.qmod"), TModuleLibrary::DefaultFileName());
    parser.addOptions({script, transcriptOption, session, summary, moduleOption});
    // For --help and for unknown options process ends the program itself, so the code below sees
    // only arguments that parsed.
    parser.process(application);

    // Comes before the apartment, Application and the module are set up, as a summary needs none
    // of them. It also wins when --script is given too.
    if (parser.isSet(summary)) {
        QString error;
        const std::optional<QJsonObject> transcript = ReadObject(parser.value(summary), error);
        if (!transcript) {
            PrintError(error);
            return 1;
        }
        std::fputs(TranscriptSummary(*transcript).toUtf8().constData(), stdout);
        return 0;
    }

    // The module relies on the host for the user-interface thread's apartment.
    TComApartment apartment;
    TApplication::Create();
    Application->SetTitle(ApplicationTitle);
    int code = 0;
    {
        // The inner block sets the order of the ending: TApplication::Destroy runs first, then the
        // module goes at the closing brace, and the apartment lasts until main returns. The exit
        // code is declared outside so that it outlives the block.
        std::unique_ptr<TModuleLibrary> module;
        try {
            module = std::make_unique<TModuleLibrary>(parser.value(moduleOption));
        } catch (const std::exception &error) {
            PrintError(QString::fromUtf8(error.what()));
            return 1;
        }
        // An absent --transcript gives an empty name, which TTranscript::Write takes as standard
        // output; an absent --session gives an empty name too, and RunWindow then keeps the
        // default session.
        code = parser.isSet(script) ? RunScript(parser.value(script), parser.value(transcriptOption), *module)
                                    : RunWindow(parser.value(session), *module);
        // Whatever the module left alive goes while its code is still loaded.
        TApplication::Destroy();
    }
    return code;
}
