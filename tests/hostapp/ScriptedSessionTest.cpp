/*
 * Plays JSON scripts through a HostProcess and checks the exit code, the error text and the
 * transcript, which records what happened during the session. Script joins the steps to the
 * session and the faults; HostProcess::events then picks one kind of event out of the transcript,
 * and BoxTexts and Calls narrow that down. The tests cover a complete run, an unload that fails
 * once and is repeated, and scripts that stop with an error. Steps act in the order written, so
 * answers and faults must be set before the click or close that meets them.
 */
#include "HostProcess.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Leaving out the faults gives an empty array; a test that needs a fault only from some point on
// uses a "faults" step instead.
QJsonObject Script(const QJsonArray &steps, const QJsonArray &faults = {})
{
    return {{"session", HostProcess::session()}, {"faults", faults}, {"steps", steps}};
}

// The criteria search by employee code, and pick then names the row to take by its nro_cont.
QJsonObject LookupEmployee(const char *employee, const char *contract)
{
    return {{"lookup", "VPFCodEmpl"},
            {"criteria", QJsonArray{QJsonObject{{"field", "COD_EMPL"}, {"op", "="}, {"value", employee}}}},
            {"pick", QJsonObject{{"nro_cont", contract}}}};
}

// Joins each text to its answer, so that one comparison checks both the question and the reply.
QStringList BoxTexts(const QJsonObject &transcript)
{
    QStringList texts;
    for (const QJsonObject &box : HostProcess::events(transcript, "messageBox"))
        texts << box.value("text").toString() + " -> " + box.value("answer").toString();
    return texts;
}

QList<QJsonObject> Calls(const QJsonObject &transcript, const QString &method)
{
    QList<QJsonObject> calls;
    for (const QJsonObject &call : HostProcess::events(transcript, "serverCall")) {
        if (call.value("method").toString() == method)
            calls << call;
    }
    return calls;
}

TEST(ScriptedSessionTest, ASettlementRunIsPlayedAndRecordedInOrder)
{
    HostProcess host;
    // The "answers" step stands before the click because the click opens the box that uses it up.
    // Only "yes" is scripted although three boxes follow: the closing box is recorded with "ok"
    // without an answer of its own.
    const HostProcess::Result result = host.play(Script({
        LookupEmployee("3012345678", "000000000101"),
        QJsonObject{{"set", "EdtFecProc"}, {"text", "27/12/2026"}},
        QJsonObject{{"set", "EdtCodProt"}, {"text", "1"}},
        QJsonObject{{"state", QJsonArray{"EdtCodEmpl", "EdtNomProt", "ChckBxSimula"}}},
        QJsonObject{{"answers", QJsonArray{"yes"}}},
        QJsonObject{{"click", "BitBtnAcepta"}},
        QJsonObject{{"identity", true}},
        QJsonObject{{"identity", true}},
        QJsonObject{{"unload", true}},
    }));
    // Stops here on a failed run and prints its errors, since the checks below would only fail as
    // a consequence.
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QJsonObject &transcript = result.transcript;
    EXPECT_EQ(transcript.value("outcome").toObject().value("result"), "completed");

    const QJsonObject variables = transcript.value("load").toObject().value("variables").toObject();
    EXPECT_EQ(variables.value("gSlParams").toArray(), QJsonArray{"UNO"});
    EXPECT_EQ(variables.value("gStParHpv"), "AND X = 1");
    EXPECT_EQ(variables.value("gStVersionCliente"), "1.2");
    EXPECT_EQ(variables.value("gStParPas"), "********");
    // Searches the raw text and not one field, so a password recorded in any event would be found.
    EXPECT_FALSE(result.transcriptText.contains(host.password().toUtf8())) << "no password anywhere";

    // QList::value gives an empty object when the event is missing, so the checks below fail
    // instead of reading past the end.
    const QJsonObject lookup = HostProcess::events(transcript, "lookup").value(0);
    EXPECT_EQ(lookup.value("rows").toInt(), 1);
    EXPECT_EQ(lookup.value("values").toArray().at(1), "3012345678");
    const QJsonObject state = HostProcess::events(transcript, "state").value(0).value("components").toObject();
    EXPECT_EQ(state.value("EdtCodEmpl").toObject().value("text"), "3012345678");
    EXPECT_EQ(state.value("EdtNomProt").toObject().value("text"), "LIQUIDACION POR REINTEGRO")
        << "leaving the edit ran its exit check";

    const QStringList boxes = BoxTexts(transcript);
    // The size must be certain before boxes[0] and boxes[2] are read by index.
    ASSERT_EQ(boxes.size(), 3) << boxes.join("\n").toStdString();
    EXPECT_EQ(boxes[0], "Desea Iniciar la Liquidación por Reintegro ? -> yes");
    EXPECT_TRUE(boxes[2].endsWith("Proceso Terminado Exitosamente. -> ok")) << boxes[2].toStdString();

    // The request travels with every element's type; dates as ISO text too.
    const QList<QJsonObject> runs = Calls(transcript, "ProcesarReinpay");
    ASSERT_EQ(runs.size(), 1);
    // The second argument of the call is itself an array, and each of its elements is an object
    // with a type, vt, and a value.
    const QJsonArray request = runs[0].value("arguments").toArray().at(1).toObject().value("value").toArray();
    ASSERT_EQ(request.size(), 33);
    EXPECT_EQ(request[1].toObject().value("vt").toInt(), 5);
    // Days are counted from 30 December 1899, so 45108 is 1 July 2023. It travels as a double, vt
    // 5, unlike element 31, a date with vt 7 that also has iso text.
    EXPECT_EQ(request[1].toObject().value("value"), "45108") << "the day after the leaving date";
    EXPECT_EQ(request[8].toObject().value("value"), "********");
    // Comparing the whole object also fails on an extra key; vt 11 with 0 is the boolean false.
    EXPECT_EQ(request[22].toObject(), (QJsonObject{{"vt", 11}, {"value", 0}}));
    EXPECT_EQ(request[31].toObject().value("vt").toInt(), 7);
    EXPECT_EQ(request[31].toObject().value("iso"), "2026-12-27T00:00:00.000");

    const QList<QJsonObject> identities = HostProcess::events(transcript, "identity");
    ASSERT_EQ(identities.size(), 2);
    EXPECT_EQ(identities[1].value("getServerNameNet").toObject().value("text"), "VReinpayBD.VReinpay");
    EXPECT_TRUE(identities[1].value("getServerGuidNet").toObject().value("sameAddressW").toBool());

    // Markers frame the steps: the load first, the unload last.
    const QList<QJsonObject> markers = HostProcess::events(transcript, "marker");
    ASSERT_GE(markers.size(), 3);
    EXPECT_EQ(markers.first().value("marker"), "load");
    EXPECT_EQ(markers.last().value("marker"), "unload");
}

// The host window's close box: one close query, whose simulation exchange fails the
// first time; the window stays, the error is shown, and the next close unloads.
TEST(ScriptedSessionTest, AFailedUnloadKeepsTheWindowAndShowsTheError)
{
    // The fault names the server, the function that is to fail and the text of its exception; that
    // text is looked for again in the failure event and in the error box.
    const QJsonArray failing{QJsonObject{
        {"server", "settlement"}, {"function", "BorrarSimulacionReinpay"}, {"exception", "Servidor no disponible"}}};
    HostProcess host;
    // The simulated run comes first, so that there is a simulation to ask about when the window
    // closes. The fault is set only after it, and the empty "faults" array takes it away again
    // before the second close. The "state" step sits between the two closes to catch the window
    // after the failure.
    const HostProcess::Result result = host.play(Script({
        LookupEmployee("3012345678", "000000000101"),
        QJsonObject{{"set", "EdtCodProt"}, {"text", "1"}},
        QJsonObject{{"check", "ChckBxSimula"}, {"checked", true}},
        QJsonObject{{"answers", QJsonArray{"yes"}}},
        QJsonObject{{"click", "BitBtnAcepta"}},
        QJsonObject{{"faults", failing}},
        QJsonObject{{"answers", QJsonArray{"yes"}}},
        QJsonObject{{"closeWindow", true}},
        QJsonObject{{"state", QJsonArray{"BitBtnAcepta"}}},
        QJsonObject{{"faults", QJsonArray{}}},
        QJsonObject{{"answers", QJsonArray{"no"}}},
        QJsonObject{{"closeWindow", true}},
    }));
    // The failed unload is part of the session and no script error, so the host still exits with
    // 0.
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QJsonObject &transcript = result.transcript;

    const QList<QJsonObject> failures = HostProcess::events(transcript, "exportFailure");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].value("export"), "VOpUnLoadDll");
    EXPECT_TRUE(failures[0].value("message").toString().contains("Servidor no disponible"));
    const QJsonObject state = HostProcess::events(transcript, "state").value(0).value("components").toObject();
    EXPECT_TRUE(state.value("BitBtnAcepta").toObject().value("visible").toBool()) << "the window stayed open";

    int questions = 0;
    bool errorShown = false;
    // Boxes are found by their text and not by position, because those of the run itself are in
    // the same list.
    for (const QString &box : BoxTexts(transcript)) {
        questions += box.startsWith("Existe un proceso de Simulación") ? 1 : 0;
        errorShown = errorShown || box.contains("Servidor no disponible");
    }
    EXPECT_EQ(questions, 2) << "one question for each close";
    EXPECT_TRUE(errorShown);
    // The call that failed is recorded as well, which makes two with the one of the second close.
    EXPECT_EQ(Calls(transcript, "BorrarSimulacionReinpay").size(), 2);
    EXPECT_EQ(HostProcess::events(transcript, "marker").last().value("marker"), "unload");
}

// Each case must end with exit code 1, the outcome "stopped" and its own message. Steps are
// numbered from 1. Answers left over belong to no step, as they show only once the script has
// ended.
TEST(ScriptedSessionTest, ABadScriptStopsWithAMessageNamingItsStep)
{
    const struct
    {
        const char *name;
        QJsonArray steps;
        // A fragment is enough: it is searched for inside the error text, which may hold more.
        const char *message;
    } cases[] = {
        {"unknown step", {QJsonObject{{"jump", 1}}}, "step 1: unknown step"},
        {"unknown component", {QJsonObject{{"click", "NoSuchButton"}}}, "step 1: the form has no component"},
        {"wrong type", {QJsonObject{{"check", "ChckBxSimula"}, {"checked", "si"}}}, "step 1: \"checked\" must be true or false"},
        {"hidden control", {QJsonObject{{"click", "ChkFecRete"}}}, "step 1: \"ChkFecRete\" is not visible"},
        {"box without its answer", {QJsonObject{{"click", "BitBtnAcepta"}}}, "step 1: the message box \"Desea Iniciar"},
        {"answers left over", {QJsonObject{{"answers", QJsonArray{"yes"}}}}, "answers left over at the end of the script: yes"},
    };
    // One host plays all the cases, so a stopped script must not hinder the next one.
    HostProcess host;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HostProcess::Result result = host.play(Script(c.steps));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.errors.contains(QString::fromUtf8(c.message))) << result.errors.toStdString();
        EXPECT_EQ(result.transcript.value("outcome").toObject().value("result"), "stopped");
    }
}

} // namespace
