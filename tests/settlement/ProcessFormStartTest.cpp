/*
 * Drives the settlement form through start-up, company changes, the clearing of the simulation box
 * and closing, while planted server faults steer what the servers answer. The permission
 * parameter, the captions and any fault meant for the start-up have to be set before create(),
 * because create() runs the start-up that reads them. After that the tests act with mouse and key
 * events and compare three things: the state of the controls, the messages shown and the recorded
 * server calls. An answer to the simulation question must be queued before the click or key that
 * raises it.
 */
#include "ProcessModule.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/VInfoAyuda.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/TabSheet.h"
#include "platform/vcl/Windows.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

#include <optional>

namespace {

using TCallKind = TScriptedDialogService::TCallKind;

// Questions() finds the dialog by equality with this text, so a change of wording in the form
// makes every count of questions drop to zero.
const QString SimulationQuestion = QStringLiteral("Existe un proceso de Simulación. ¿Desea Actualizarlo?");

// Keeps the order of CasillasOpciones(), so that one comparison covers both the texts and the
// boxes they landed on.
QStringList Captions(const TFrmReinpay &form)
{
    QStringList captions;
    for (const TCheckBox *box : form.CasillasOpciones())
        captions << box->Caption();
    return captions;
}

// The element types of the parameter array a remote function was sent.
std::vector<quint16> ElementTypes(const ServerCallRecord &call)
{
    std::vector<quint16> types;
    // value(1) gives a default Variant when the call had fewer than two arguments, so a short call
    // yields no out-of-range access here.
    for (const Variant &element : call.arguments.value(1).Elements())
        types.push_back(element.VarType());
    return types;
}

// A click of the mouse on the control, as the user gives it.
void ClickOn(TControl *control)
{
    // Eight pixels from the left edge and half way down lands on the indicator of a check box; the
    // centre of a box much wider than its caption may not react to a click.
    QTest::mouseClick(control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(8, control->Height() / 2));
}

// The company entry below the current one, chosen with the keyboard.
void ChooseNextCompany(TFrmReinpay &form)
{
    QWidget *combo = form.cmbEmpresa->Widget();
    // Callers show the window with ShowActive first, since a widget in an inactive window does not
    // get the focus. Key Down then moves one entry on and fires the same change a user's choice
    // would.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
}

// The fault is held by server and method name outside the module, so it can be planted before
// create() or between two actions. A test that needs the server to answer again calls
// ServerFaults::clearAll().
void PlantFault(const QString &server, const QString &method, const ServerFault &fault)
{
    ServerFaults::set(server, method, fault);
}

// The call returns normally but reports a code and a text. The tests use 1 and -1 as refusals,
// both with and without a text.
ServerFault Answers(int code, const QString &errorText = QString())
{
    ServerFault fault;
    fault.resultCode = code;
    fault.errorText = errorText;
    return fault;
}

// Here the call breaks off with an exception instead of returning a code. The tests look for the
// message inside the text shown, not for an equal text.
ServerFault Raises(const QString &message)
{
    ServerFault fault;
    fault.exceptionMessage = message;
    return fault;
}

// Replaces only the values handed back; neither a code nor an exception message is set. This gives
// a call that goes through with contents the client may be unable to use.
ServerFault Results(const QList<Variant> &results)
{
    ServerFault fault;
    fault.results = results;
    return fault;
}

TEST(ProcessFormCaptions, EachOptionBoxTakesTheServersCaptionAndErrorHidesIt)
{
    // Only the exact text ERROR takes a box off: "error" in lower case stays as an ordinary
    // caption. In the last case eight captions are written for nine boxes, so the ninth reads as
    // ERROR and index 8 is hidden.
    const struct
    {
        const char *name;
        QStringList captions;
        int hidden; // the box taken off, -1 for none
    } cases[] = {
        {"nine captions", ProcessModule::defaultCaptions(), -1},
        {"fifth is ERROR", {"Uno", "Dos", "Tres", "Cuatro", "ERROR", "Seis", "Siete", "Ocho", "Nueve"}, 4},
        {"lower-case error", {"Uno", "Dos", "Tres", "Cuatro", "error", "Seis", "Siete", "Ocho", "Nueve"}, -1},
        {"missing key", {"Uno", "Dos", "Tres", "Cuatro", "Cinco", "Seis", "Siete", "Ocho"}, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessModule module;
        // Has to come before create(), which reads the captions once during the start-up.
        module.writeCaptions(c.captions);
        module.create();
        TFrmReinpay &f = module.form();
        EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();
        const std::vector<TCheckBox *> boxes = f.CasillasOpciones();
        for (int i = 0; i < 9; ++i) {
            TCheckBox *box = boxes[size_t(i)];
            // In the case of the missing key, i = 8 is no longer below the size of 8, so the
            // expected caption is ERROR.
            EXPECT_EQ(box->Caption(), i < c.captions.size() ? c.captions[i] : QStringLiteral("ERROR"));
            EXPECT_EQ(box->Visible(), i != c.hidden) << box->Name().toStdString();
            // A hidden box must also be unchecked, otherwise an option the user cannot see would
            // stay switched on.
            EXPECT_EQ(box->Checked(), i != c.hidden) << box->Name().toStdString();
        }
        const std::vector<ServerCallRecord> read = module.callsOf("LeerArchivoINI");
        // All nine captions come from one call; reading them key by key would give a larger count.
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].arguments.value(1).GetElement(0), Variant(QStringLiteral("C:\\VARNEL\\VERSION\\VReinpay.Ini")));
    }
}

// Answers the client cannot take as nine texts: the message reaches the user, the form
// is there with the captions read before the fault, the start-up stops before the
// dates, and the permission rule holds.
TEST(ProcessFormCaptions, AnswersThatAreNotNineTextsStopTheStartUpWithAMessage)
{
    // An array inside a Variant has no conversion to text, so this element makes the client fail
    // in the middle of the list.
    const Variant noTextForm = VarArrayOf({Variant(1)});
    const struct
    {
        const char *name;
        ServerFault fault;
        // A box still showing its design name, such as Chkcuat, was not reached. With the bad
        // element at index 1, the third box keeps Chktres although the third answer "C" was
        // usable: reading stops at the first failure and skips nothing.
        QStringList captions;
        // True where the start-up has to break off, which is seen by one message and an empty
        // settlement date.
        bool failed;
    } cases[] = {
        {"three captions",
         Results(QList<Variant>{Variant("A"), Variant("B"), Variant("C")}),
         {"A", "B", "C", "Chkcuat", "Chkcinc", "Chkseis", "Chksiet", "Chkocho", "ChkNuev"},
         true},
        {"a caption with no text form",
         Results(QList<Variant>{Variant("A"), noTextForm, Variant("C")}),
         {"A", "Chkdos2", "Chktres", "Chkcuat", "Chkcinc", "Chkseis", "Chksiet", "Chkocho", "ChkNuev"},
         true},
        {"numbers and a Boolean show as their texts",
         Results(QList<Variant>{Variant(5), Variant(2.5), Variant(true), Variant("D"), Variant("E"), Variant("F"),
                                    Variant("G"), Variant("H"), Variant("I")}),
         {"5", "2.5", "True", "D", "E", "F", "G", "H", "I"},
         false},
        {"refused reading",
         Answers(1, QStringLiteral("no se encontró el archivo")),
         {"Chkuno1", "Chkdos2", "Chktres", "Chkcuat", "Chkcinc", "Chkseis", "Chksiet", "Chkocho", "ChkNuev"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessModule module;
        // "N" withholds the permission, so the simulation box must end checked and locked even
        // when the start-up stops half way.
        gStParPerIns = QStringLiteral("N");
        PlantFault(ProcessModule::settlementServer(), "LeerArchivoINI", c.fault);
        module.create();
        // A failed start-up must still leave the form in place; the test ends here rather than use
        // a form that is not there.
        ASSERT_NE(FrmReinpay, nullptr);
        TFrmReinpay &f = module.form();
        EXPECT_EQ(Captions(f), c.captions);
        for (const TCheckBox *box : f.CasillasOpciones())
            EXPECT_TRUE(box->Visible()) << box->Name().toStdString();
        EXPECT_EQ(module.messages().size(), c.failed ? 1 : 0) << module.messages().join('\n').toStdString();
        EXPECT_EQ(f.EdtFecProc->Text().isEmpty(), c.failed);
        EXPECT_TRUE(f.ChckBxSimula->Checked());
        EXPECT_FALSE(f.ChckBxSimula->Enabled());
    }
    // The loop counts messages only. This separate run pins the wording: a fixed beginning, a
    // blank, then the server's own text.
    ProcessModule module;
    PlantFault(ProcessModule::settlementServer(), "LeerArchivoINI",
               Answers(1, QStringLiteral("sin archivo")));
    module.create();
    EXPECT_EQ(module.messages(), QStringList({"Error Leyendo Archivo VReinpay.Ini sin archivo"}));
}

TEST(ProcessFormPermission, OnlyExactlySMayRunWithoutSimulation)
{
    // The parameter is compared whole and by case. Lower case, a doubled letter, a leading blank
    // and an empty text all end on the side without permission, where simulation is forced.
    const struct
    {
        const char *value;
        bool permission;
    } cases[] = {{"S", true}, {"s", false}, {"", false}, {"SS", false}, {" S", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ProcessModule module;
        gStParPerIns = QString::fromUtf8(c.value);
        module.create();
        TFrmReinpay &f = module.form();
        EXPECT_EQ(gBoPerIns, c.permission);
        // Without the permission the box is checked and locked; with it the box is unchecked and
        // left to the user.
        EXPECT_EQ(f.ChckBxSimula->Checked(), !c.permission);
        EXPECT_EQ(f.ChckBxSimula->Enabled(), c.permission);
        // These three follow the permission in their enabled state only; they are hidden in either
        // case.
        for (TCheckBox *box : {f.ChckBoxActualizar, f.ChcBorraPreno, f.ChckVencimiento}) {
            EXPECT_EQ(box->Enabled(), c.permission) << box->Name().toStdString();
            EXPECT_FALSE(box->Visible()) << box->Name().toStdString();
        }

        // A company change clears the run options and keeps the rule.
        ShowActive(&f.Window());
        ChooseNextCompany(f);
        // Shows that the key really changed the company. Without this the checks below would pass
        // on the state left by the start-up.
        EXPECT_EQ(Application->Tag(), 2);
        EXPECT_EQ(f.ChckBxSimula->Checked(), !c.permission);
        EXPECT_EQ(f.ChckBxSimula->Enabled(), c.permission);
        EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();
    }
}

// The order within the start-up is first company change, login, captions, dates, and the
// permission rule at the end. A refused login cuts out the captions and dates but neither the
// company row opened before it nor the rule applied after it.
TEST(ProcessFormStartUp, ARefusedLoginLeavesTheFormWithoutCaptionsAndDatesUnderThePermissionRule)
{
    ProcessModule module;
    gStParPerIns = QString();
    PlantFault(ProcessModule::settlementServer(), "ProgramLogin",
               Answers(1, QStringLiteral("Usuario bloqueado")));
    module.create();
    ASSERT_NE(FrmReinpay, nullptr);
    TFrmReinpay &f = module.form();
    EXPECT_EQ(module.messages(), QStringList({"Error al iniciar sesión: Usuario bloqueado"}));
    // The design caption is still there because the captions are read only after a successful
    // login.
    EXPECT_EQ(Captions(f).first(), "Chkuno1");
    EXPECT_TRUE(module.callsOf("LeerArchivoINI").empty());
    for (TEdit *edit : {f.EdtFecProc, f.EdtFecPago, f.EdtFecInicPrimaE})
        EXPECT_TRUE(edit->Text().isEmpty()) << edit->Name().toStdString();
    EXPECT_TRUE(f.ChckBxSimula->Checked());
    EXPECT_FALSE(f.ChckBxSimula->Enabled());
    // The company change ran inside the base form's start-up all the same.
    EXPECT_TRUE(DtmReinpay->QryGnEmpre->Active());

    // Nothing to settle on a session whose login failed: the form closes, and so
    // does the connection.
    f.gBoSimula = true;
    EXPECT_TRUE(f.CloseQuery());
    // Still one message, the one from the login, so closing added neither a question nor an error
    // although gBoSimula is set.
    EXPECT_EQ(module.messages().size(), 1);
    EXPECT_TRUE(module.callsOf("BorrarSimulacionReinpay").empty());
    EXPECT_FALSE(f.DComVDefpay->Connected());
}

// The base form runs the first company change inside its own start-up; when the
// module server fails it there, the session is never opened, the dates stay empty and
// only the permission rule is applied.
TEST(ProcessFormStartUp, AModuleServerFailureInTheFirstCompanyChangeSkipsTheSessionAndTheDates)
{
    ProcessModule module;
    gStParPerIns = QStringLiteral("N");
    // This is the call that fetches the help paths during a company change, so the steps before it
    // have run and those after it have not.
    PlantFault(ProcessModule::moduleServer(), "BuscarPathProgramaArreglo",
               Raises(QStringLiteral("Servidor de módulo no disponible")));
    module.create();
    ASSERT_NE(FrmReinpay, nullptr);
    TFrmReinpay &f = module.form();
    ASSERT_EQ(module.messages().size(), 1);
    EXPECT_TRUE(module.messages().first().contains("Servidor de módulo no disponible"))
        << module.messages().first().toStdString();
    // The contract query text is stored before the help paths are asked for, so it survives the
    // failure.
    EXPECT_TRUE(f.gSqlQryNmContNvo.startsWith("select "));
    EXPECT_TRUE(module.callsOf("ProgramLogin").empty());
    EXPECT_FALSE(f.DComVDefpay->Connected());
    EXPECT_TRUE(f.EdtFecProc->Text().isEmpty());
    EXPECT_TRUE(f.ChckBxSimula->Checked());
    EXPECT_FALSE(f.ChckBxSimula->Enabled());
    // The concept list is filled after the help paths, hence it is still empty.
    EXPECT_EQ(f.VnCmbConc->Items().Count(), 0);
}

TEST(ProcessFormStartUp, TheEmployeeLabelsGetTheHelpPathsOfThreeSiblingPrograms)
{
    ProcessModule module;
    module.create();
    TFrmReinpay &f = module.form();
    const std::vector<ServerCallRecord> calls = module.callsOf("BuscarPathProgramaArreglo");
    ASSERT_EQ(calls.size(), 1u);
    const QList<Variant> &args = calls[0].arguments;
    // Stops the test before the arguments are indexed below.
    ASSERT_EQ(args.size(), 5);
    // Four quoted names travel in a single text, with VBiEmple both first and last. The paths come
    // back in the same order, which is why the expected list repeats its first path at the end.
    EXPECT_EQ(VarToStr(args[0].GetElement(0)), "\"VBiEmple\", \"VNmContr\", \"VNmSenre\", \"VBiEmple\"");
    EXPECT_EQ(args[2], Variant("A"));
    EXPECT_EQ(args[3], Variant(gStCodiUsua));
    const QStringList paths{"C:\\VARNEL\\VERSION\\Ayuda\\VBiEmple.chm", "C:\\VARNEL\\VERSION\\Ayuda\\VNmContr.chm",
                            "C:\\VARNEL\\VERSION\\Ayuda\\VNmSenre.chm", "C:\\VARNEL\\VERSION\\Ayuda\\VBiEmple.chm"};
    EXPECT_EQ(f.VInfoAyuda1->Rutas(f.LblCodEmpl), paths);
    EXPECT_EQ(f.VInfoAyuda1->Rutas(f.LblNroCont), paths);
    EXPECT_FALSE(f.VInfoAyuda1->TextoAyuda(f.LblCodEmpl).isEmpty());
}

TEST(ProcessFormCompanyChange, HelpPathAnswersThatAreNoTextOrEmpty)
{
    // An empty text is a valid answer and leaves no paths. Quotes keep a path with a blank
    // together and the comma separates, so the second case gives two entries. An array or a
    // missing element cannot be read as text and ends in a message.
    const struct
    {
        const char *name;
        QList<Variant> results;
        bool failed;
        QStringList paths;
    } cases[] = {
        {"empty text", {Variant(QString())}, false, {}},
        {"quoted path with a blank", {Variant("\"C:\\Mis Ayudas\\a.chm\",b.chm")}, false,
         {"C:\\Mis Ayudas\\a.chm", "b.chm"}},
        {"an array", {VarArrayOf({Variant("a")})}, true, {}},
        {"no element", {}, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessModule module;
        gStParPerIns = QStringLiteral("N");
        module.create();
        TFrmReinpay &f = module.form();
        ShowActive(&f.Window());
        // The tab is shown by hand because a company change hides it in a later step. Its
        // visibility afterwards tells whether the change got that far.
        f.TbsGrdProgreso->SetTabVisible(true);
        // Planted after create(), so the company change of the start-up succeeds and only the one
        // made by the key meets the fault.
        PlantFault(ProcessModule::moduleServer(), "BuscarPathProgramaArreglo", Results(c.results));
        ChooseNextCompany(f);
        EXPECT_EQ(Application->Tag(), 2);
        EXPECT_EQ(module.messages().size(), c.failed ? 1 : 0) << module.messages().join('\n').toStdString();
        // After a failure the labels' paths are not compared, so the empty lists of the two
        // failing rows carry no expectation.
        if (!c.failed) {
            EXPECT_EQ(f.VInfoAyuda1->Rutas(f.LblCodEmpl), c.paths);
        }
        // The steps after the failing one are skipped; the rule still holds and the
        // company row is the new one.
        EXPECT_EQ(f.TbsGrdProgreso->TabVisible(), c.failed);
        // PAI_EMPR is 57 for the first company and 58 for the second.
        EXPECT_EQ(DtmReinpay->QryGnEmpre->FieldByName("PAI_EMPR")->AsInteger(), 58);
        EXPECT_TRUE(f.ChckBxSimula->Checked());
        EXPECT_FALSE(f.ChckBxSimula->Enabled());
        EXPECT_TRUE(f.Window().isVisible());
    }
}

TEST(ProcessFormCompanyChange, AModuleServerGoneLeavesTheFormUsableUnderTheRule)
{
    ProcessModule module;
    gStParPerIns = QStringLiteral("N");
    module.create();
    TFrmReinpay &f = module.form();
    ShowActive(&f.Window());
    // AS_GetRecords is the call with which a client data set fetches its rows, so this fault hits
    // the data itself and not just one remote function.
    PlantFault(ProcessModule::moduleServer(), "AS_GetRecords",
               Raises(QStringLiteral("El servidor de la aplicación no responde")));
    ChooseNextCompany(f);
    ASSERT_EQ(module.messages().size(), 1);
    EXPECT_TRUE(module.messages().first().contains("El servidor de la aplicación no responde"));
    EXPECT_TRUE(f.ChckBxSimula->Checked());
    EXPECT_FALSE(f.ChckBxSimula->Enabled());

    // Back again, the server answering: the form goes on as before.
    ServerFaults::clearAll();
    // Key Up goes back to the first company, which makes the form repeat the whole change with the
    // server answering.
    QTest::keyClick(f.cmbEmpresa->Widget(), Qt::Key_Up);
    EXPECT_EQ(Application->Tag(), 1);
    // The count stays at one: the second change added no message to that of the failed one.
    EXPECT_EQ(module.messages().size(), 1);
    EXPECT_EQ(DtmReinpay->QryGnEmpre->FieldByName("PAI_EMPR")->AsInteger(), 57);
}

// Starts with the form created, its window active so that clicks and keys reach it, and the
// permission left at the module's default. googletest builds a new fixture object for each test,
// so each has a module of its own.
class ProcessFormSimulation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module.create();
        ShowActive(&Form().Window());
        // Drops the calls of the start-up, so that counts and positions in a test refer to its own
        // actions.
        module.clearCalls();
    }
    TFrmReinpay &Form() const { return module.form(); }

    // Picks the simulation question out of the recorded dialogs, leaving error messages uncounted.
    // The calls are copied, so the result stays valid after ClearCalls().
    std::vector<TScriptedDialogService::TCall> Questions() const
    {
        std::vector<TScriptedDialogService::TCall> found;
        for (const auto &call : module.dialogs().Calls()) {
            if (call.Kind == TCallKind::MessageBox && call.Text == SimulationQuestion)
                found.push_back(call);
        }
        return found;
    }

    ProcessModule module;
};

TEST_F(ProcessFormSimulation, ClearingTheBoxAfterASimulationAsksAndSendsTheAnswer)
{
    TFrmReinpay &f = Form();
    // Not after a simulation: nothing is asked or sent.
    ClickOn(f.ChckBxSimula);
    ClickOn(f.ChckBxSimula);
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(module.callsOf("BorrarSimulacionReinpay").empty());

    f.gBoSimula = true;
    // With gBoSimula set as after a simulation, checking the box still asks nothing; only clearing
    // it does.
    ClickOn(f.ChckBxSimula);
    EXPECT_TRUE(Questions().empty());
    const struct
    {
        int answer;
        // The first element sent is true for any answer but IDYES, so cancelling counts the same
        // as No.
        bool sent;
    } answers[] = {{IDNO, true}, {IDYES, false}, {IDCANCEL, true}};
    for (const auto &a : answers) {
        SCOPED_TRACE(a.answer);
        module.clearCalls();
        module.dialogs().ClearCalls();
        // Brings the box back to checked, so that the click measured below is the one that clears
        // it.
        if (!f.ChckBxSimula->Checked())
            ClickOn(f.ChckBxSimula);
        module.dialogs().QueueAnswer(a.answer);
        // Set by hand so that the default cursor at the end proves the exchange put it back.
        Screen->SetCursor(crHourGlass);
        ClickOn(f.ChckBxSimula);
        ASSERT_EQ(Questions().size(), 1u);
        EXPECT_EQ(Questions()[0].Caption, "Liquidación por Reintegro");
        // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32).
        EXPECT_EQ(Questions()[0].Flags, 36);
        const std::vector<ServerCallRecord> sent = module.callsOf("BorrarSimulacionReinpay");
        ASSERT_EQ(sent.size(), 1u);
        const QList<Variant> elements = sent[0].arguments.value(1).Elements();
        // The elements are indexed below, so a shorter array has to end the test here.
        ASSERT_EQ(elements.size(), 13);
        EXPECT_EQ(elements[0], Variant(a.sent));
        EXPECT_EQ(elements[1], Variant(true));
        EXPECT_EQ(elements[2], Variant(gStCodiUsua));
        EXPECT_EQ(elements[3], Variant(57));
        EXPECT_EQ(elements[4], Variant(QString()));
        // Types are compared by position for all thirteen elements, which also covers the eight
        // whose values are not checked. A number sent as text would fail here.
        EXPECT_EQ(ElementTypes(sent[0]),
                  (std::vector<quint16>{Variant::varBoolean, Variant::varBoolean, Variant::varOleStr, Variant::varInteger,
                                        Variant::varOleStr, Variant::varDouble, Variant::varOleStr, Variant::varDouble,
                                        Variant::varDouble, Variant::varDouble, Variant::varDouble, Variant::varDouble,
                                        Variant::varDate}));
        // Success resets the decision but leaves gBoSimula on, which is why the next pass of the
        // loop is asked again.
        EXPECT_FALSE(f.gBoSimulacion);
        EXPECT_TRUE(f.gBoSimula);
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
}

TEST_F(ProcessFormSimulation, AFailedExchangeOnClearingTheBoxIsShownAndKeepsTheDecision)
{
    TFrmReinpay &f = Form();
    ClickOn(f.ChckBxSimula);
    f.gBoSimula = true;
    const struct
    {
        ServerFault fault;
        // The server's text is appended to a fixed beginning, so a refusal without a text ends
        // after the colon and blank. The code -1 counts as a failure just as 1 does.
        const char *message;
    } cases[] = {
        {Answers(1, QStringLiteral("No hay simulación")), "Error Borrrando Simulación: No hay simulación"},
        {Answers(-1), "Error Borrrando Simulación: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // messages() lists the question along with the error, so the record is emptied for each
        // case to compare the full list.
        module.dialogs().ClearCalls();
        PlantFault(ProcessModule::settlementServer(), "BorrarSimulacionReinpay", c.fault);
        if (!f.ChckBxSimula->Checked())
            ClickOn(f.ChckBxSimula);
        module.dialogs().QueueAnswer(IDNO);
        Screen->SetCursor(crHourGlass);
        ClickOn(f.ChckBxSimula);
        EXPECT_EQ(module.messages(), QStringList({SimulationQuestion, QString::fromUtf8(c.message)}));
        // The answer No was stored as true and remains so, because only a successful exchange
        // resets it.
        EXPECT_TRUE(f.gBoSimulacion);
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
}

TEST_F(ProcessFormSimulation, ACompanyChangeAsksBeforeTheNewCompanyRowOpens)
{
    TFrmReinpay &f = Form();
    ClickOn(f.ChckBxSimula);
    // The later check that the company change cleared the box means something only if the box was
    // on before.
    ASSERT_TRUE(f.ChckBxSimula->Checked());
    f.gBoSimula = true;
    module.clearCalls();
    module.dialogs().QueueAnswer(IDYES);
    ChooseNextCompany(f);
    ASSERT_EQ(Questions().size(), 1u);
    const int exchange = module.positionOf("BorrarSimulacionReinpay");
    const int companyRow = module.positionOf("DtsPGnEmpre");
    // A negative position stands for a call not found and would pass the comparison below, so it
    // is ruled out first.
    ASSERT_GE(exchange, 0);
    EXPECT_LT(exchange, companyRow);
    // The exchange still carried the old company's country.
    EXPECT_EQ(module.callsOf("BorrarSimulacionReinpay")[0].arguments.value(1).GetElement(3), Variant(57));
    EXPECT_EQ(DtmReinpay->QryGnEmpre->FieldByName("PAI_EMPR")->AsInteger(), 58);
    EXPECT_FALSE(f.ChckBxSimula->Checked());
    EXPECT_FALSE(f.TbsGrdProgreso->TabVisible());
}

TEST(ProcessFormCompanyChangeWithoutPermission, AFailedExchangeStillLeavesTheBoxCheckedAndLocked)
{
    ProcessModule module;
    // An empty parameter gives no permission, so the box is forced on from the start and must be
    // on again after the refused exchange interrupts the company change.
    gStParPerIns = QString();
    module.create();
    TFrmReinpay &f = module.form();
    ShowActive(&f.Window());
    f.gBoSimula = true;
    PlantFault(ProcessModule::settlementServer(), "BorrarSimulacionReinpay",
               Answers(1, QStringLiteral("falló")));
    module.dialogs().QueueAnswer(IDNO);
    ChooseNextCompany(f);
    EXPECT_EQ(module.messages(), QStringList({SimulationQuestion, "Error Borrrando Simulación: falló"}));
    EXPECT_TRUE(f.ChckBxSimula->Checked());
    EXPECT_FALSE(f.ChckBxSimula->Enabled());
}

TEST_F(ProcessFormSimulation, ClosingAsksOnceAndAFailedExchangeKeepsTheWindowAndTheSession)
{
    TFrmReinpay &f = Form();
    f.gBoSimula = true;

    // "Cancelar" with the mouse: the exchange fails, the window and the session stay.
    PlantFault(ProcessModule::settlementServer(), "BorrarSimulacionReinpay",
               Answers(1, QStringLiteral("sin conexión")));
    module.dialogs().QueueAnswer(IDNO);
    QTest::mouseClick(f.BitBtnCancela->Widget(), Qt::LeftButton);
    // One question for the whole closing, however many steps the button takes to reach it.
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(module.messages().last(), "Error Borrrando Simulación: sin conexión");
    EXPECT_TRUE(f.Window().isVisible());
    // The refused exchange stops the close, and the session must stay open for a second attempt to
    // be sent at all.
    EXPECT_TRUE(f.DComVDefpay->Connected());

    // Escape: asked once more, the exchange goes through and the session closes.
    ServerFaults::clearAll();
    module.dialogs().QueueAnswer(IDYES);
    QTest::keyClick(&f.Window(), Qt::Key_Escape);
    EXPECT_EQ(Questions().size(), 2u);
    // Two, because the refused exchange of the first attempt is recorded as well.
    EXPECT_EQ(module.callsOf("BorrarSimulacionReinpay").size(), 2u);
    EXPECT_FALSE(f.Window().isVisible());
    EXPECT_FALSE(f.DComVDefpay->Connected());

    // A later close (the unload's) neither asks nor sends on the closed session.
    module.dialogs().ClearCalls();
    // gBoSimula was set above and never cleared by the test; the closed connection alone is enough
    // to keep this close silent.
    f.Close();
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(module.callsOf("BorrarSimulacionReinpay").size(), 2u);
}

TEST_F(ProcessFormSimulation, ClosingTheWindowItselfAsksOnceAfterASimulation)
{
    TFrmReinpay &f = Form();
    f.gBoSimula = true;
    module.dialogs().QueueAnswer(IDYES);
    // Closes the widget directly, the way the title bar does, instead of going through the button
    // or the form's Close().
    f.Window().close();
    // Lets work posted by the close run before the results are checked.
    QApplication::processEvents();
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(module.callsOf("BorrarSimulacionReinpay").size(), 1u);
    EXPECT_FALSE(f.Window().isVisible());
    EXPECT_FALSE(f.DComVDefpay->Connected());
}

TEST(ProcessFormClose, WithoutASimulationClosingAsksNothing)
{
    ProcessModule module;
    module.create();
    TFrmReinpay &f = module.form();
    ShowActive(&f.Window());
    f.Window().close();
    QApplication::processEvents();
    // Looks at every recorded dialog, not only at the simulation question, so an unexpected
    // message fails too.
    EXPECT_TRUE(module.dialogs().Calls().empty());
    EXPECT_FALSE(f.Window().isVisible());
    EXPECT_FALSE(f.DComVDefpay->Connected());
    EXPECT_TRUE(module.callsOf("BorrarSimulacionReinpay").empty());
}

} // namespace
