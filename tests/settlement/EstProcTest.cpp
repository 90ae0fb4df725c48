/*
 * Exercises the progress display of a running process: a start prepares gauge, labels and colour,
 * an update reads one row and paints it, and a stop ends the polling. Rows come from the data set
 * that a test fills itself (local mode) or from XML packets queued on a recording server (remote
 * mode). The controls and the connection belong to the fixture, but gEstTimer is global and
 * outlives a test, so tear-down stops it. A start has to precede an update that should paint.
 * Colour advances by one step per painted row, so the expected colours depend on the row order.
 */
#include "settlement/UEstProc.h"

#include "tests/library/RecordingServer.h"
#include "tests/support/QStringPrinter.h"

#include "library/UGnLibre.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/Gauge.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ScriptedDialogService.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/Windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One progress row as the server sends it; a field left unset is null.
struct Fila
{
    // Optional because zero and null are different inputs here: a zero is sent as an attribute, a
    // null is left out of the row.
    std::optional<double> codEmpl;
    QString nomEmpl;
    std::optional<int> numRgpr;
    QString desRgpr;
    std::optional<int> nroRegi;
};

// The leading blank lets the results be appended one after another to an open ROW tag.
QString Atributo(const char *nombre, const QString &valor)
{
    QString escapado = valor;
    // The ampersand has to go first: the replacement for the quote starts with one, and a later
    // ampersand pass would escape it a second time.
    escapado.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(nombre), escapado);
}

// A progress packet; the employee column may come as a text, as a server could send it.
QString Paquete(const QList<Fila> &filas, const char *tipoCodEmpl = "r8")
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                 "<FIELD attrname=\"COD_EMPL\" fieldtype=\"%1\" WIDTH=\"20\"/>"
                                 "<FIELD attrname=\"NOM_EMPL\" fieldtype=\"string\" WIDTH=\"60\"/>"
                                 "<FIELD attrname=\"NUM_RGPR\" fieldtype=\"i4\"/>"
                                 "<FIELD attrname=\"DES_RGPR\" fieldtype=\"string\" WIDTH=\"60\"/>"
                                 "<FIELD attrname=\"NRO_REGI\" fieldtype=\"i4\"/>"
                                 "</FIELDS><PARAMS/></METADATA><ROWDATA>")
                      .arg(QLatin1String(tipoCodEmpl));
    for (const Fila &f : filas) {
        xml += QLatin1String("<ROW");
        // An absent attribute is how a null reaches the data set. The code is written without
        // decimals or exponent, so 101.0 goes out as 101.
        if (f.codEmpl)
            xml += Atributo("COD_EMPL", QString::number(*f.codEmpl, 'f', 0));
        // An empty text is left out too, so a Fila cannot tell an empty string from a null.
        if (!f.nomEmpl.isEmpty())
            xml += Atributo("NOM_EMPL", f.nomEmpl);
        if (f.numRgpr)
            xml += Atributo("NUM_RGPR", QString::number(*f.numRgpr));
        if (!f.desRgpr.isEmpty())
            xml += Atributo("DES_RGPR", f.desRgpr);
        if (f.nroRegi)
            xml += Atributo("NRO_REGI", QString::number(*f.nroRegi));
        xml += QLatin1String("/>");
    }
    return xml + QLatin1String("</ROWDATA></DATAPACKET>");
}

// One row whose employee code is declared as a string, for feeding text where a number is
// expected. The argument goes into the XML unescaped, so it must be plain text. The count and
// description columns are absent.
QString PaqueteTexto(const QString &codEmpl)
{
    return QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                          "<FIELD attrname=\"COD_EMPL\" fieldtype=\"string\" WIDTH=\"20\"/>"
                          "<FIELD attrname=\"NOM_EMPL\" fieldtype=\"string\" WIDTH=\"60\"/>"
                          "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW COD_EMPL=\"%1\" NOM_EMPL=\"X\"/></ROWDATA></DATAPACKET>")
        .arg(codEmpl);
}

// Holds the three channels apart so that a failed comparison names the one that differs.
struct Color
{
    int rojo, verde, azul;
    bool operator==(const Color &) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints RGB(127,255,0) instead of
// raw bytes.
std::ostream &operator<<(std::ostream &out, const Color &c)
{
    return out << "RGB(" << c.rojo << ',' << c.verde << ',' << c.azul << ')';
}

// A successful answer: the packet is the result and the error stays unset.
RecordingServer::Answer Responde(const QString &paquete)
{
    return {Variant(paquete), QString(), std::nullopt};
}

// A failing answer: the message set here is the one the tests expect back, as a raised exception
// or as a dialog text.
RecordingServer::Answer Falla(const QString &mensaje)
{
    return {Variant(), QString(), mensaje};
}

class EstProcTest : public ::testing::Test
{
protected:
    // The data module is created once and kept for later suites in the process, hence the check
    // before creating it.
    static void SetUpTestSuite()
    {
        if (!DtmGnLibre)
            DtmGnLibre = new TDtmGnLibre(nullptr);
    }

    // The raw pointer is taken before ownership moves to Application; it can be used for as long
    // as Application holds the service.
    void SetUp() override
    {
        auto service = std::make_unique<TScriptedDialogService>();
        dialogos = service.get();
        Application->SetDialogService(std::move(service));
    }
    // Polling stops first, because a tick in a later test would otherwise reach labels, a gauge
    // and a connection that are destroyed with this fixture.
    void TearDown() override
    {
        DetenerEstadoProceso();
        Application->SetDialogService(nullptr);
    }

    // The labels go in the order information, elapsed time, item counter; all three have the same
    // type, so a swap would compile.
    void Iniciar(int cantidad, bool local, TLabel *descripcion = nullptr)
    {
        IniciarEstadoProceso(&barra, cantidad, &info, &tiempo, &item, descripcion, local);
    }
    // 7 and 4242 come back as the company and process parameters that the remote test checks. The
    // connection is passed in local mode too.
    void Actualizar(TLabel *descripcion = nullptr)
    {
        ActualizarEstadoProceso(&conexion, 7, 4242, &barra, &info, &tiempo, &item, inicio, descripcion);
    }
    // Local rows are the caller's: the test fills them as a caller would.
    void PintarLocal(const Fila &fila, TLabel *descripcion = nullptr)
    {
        gEstTimer->FKdsGnRgpro->SetXMLData(Paquete({fila}));
        Actualizar(descripcion);
    }
    // Splits the gauge colour into channels. Red sits in the low byte, so the raw number would
    // read as blue, green, red.
    Color Frente() const
    {
        const quint32 c = quint32(barra.ForeColor());
        return {GetRValue(c), GetGValue(c), GetBValue(c)};
    }

    TScriptedDialogService *dialogos = nullptr;
    RecordingConnection conexion;
    TGauge barra{nullptr};
    TLabel info{nullptr};
    TLabel tiempo{nullptr};
    TLabel item{nullptr};
    // A TDateTime counts days, so 1/24 puts the start one hour back and the elapsed text begins
    // with 0D:1H:0M.
    const TDateTime inicio = Now() - 1.0 / 24.0;
};

// Even and odd counts are both tried: 4 gives a step of 255 / 2 = 127.5, and 7 gives 255 / 3.5,
// about 72.86, so half of an odd count must not be cut to an integer.
TEST_F(EstProcTest, StartPreparesLabelsGaugeAndColourWithoutReading)
{
    for (int cantidad : {1, 4, 7}) {
        // Old values are put in first; otherwise a start that resets nothing could pass.
        info.SetCaption(QStringLiteral("viejo"));
        barra.SetProgress(50);
        Iniciar(cantidad, false);
        EXPECT_EQ(info.Caption(), "");
        EXPECT_EQ(tiempo.Caption(), "0D:0H:0M:0S");
        EXPECT_EQ(item.Caption(), QStringLiteral("0 de %1").arg(cantidad));
        EXPECT_EQ(barra.MaxValue(), cantidad);
        EXPECT_EQ(barra.Progress(), 0);
        EXPECT_EQ(Frente(), (Color{0, 255, 0}));
        EXPECT_DOUBLE_EQ(gEstTimer->FPasoColor.FPasosDeColor, 255.0 / (cantidad / 2.0));
        EXPECT_EQ(gEstTimer->FCodEmpl, 0.0);
        // Even a remote start leaves the polling off; the first successful update turns it on.
        EXPECT_FALSE(gEstTimer->FTimer->Enabled());
    }
    EXPECT_TRUE(conexion.server->calls.isEmpty());
    EXPECT_EQ(gEstTimer->FTimer->Interval(), 19980);
}

// With four items the step is 127.5. Up to half of the maximum red rises, to 127.5 (shown as 127)
// and then 255; past half green falls the same way, to 127 and then 0. The fraction survives
// between rows: adding 127.5 to a truncated 127 would stop at 254.
TEST_F(EstProcTest, EachPaintedRowStepsTheColourFromGreenThroughYellowToRed)
{
    Iniciar(4, true);
    // The third value of a row is the server's item count. Here 0, null and -3 leave the maximum
    // at 4, so a count has to be positive to replace it.
    const struct
    {
        Fila fila;
        int progreso;
        const char *contador;
        Color color;
    } pasos[] = {
        {{101, QStringLiteral("  ANA  "), 0, {}, 1}, 1, "1 de 4", {127, 255, 0}},
        {{101, QStringLiteral("ANA"), 4, {}, 2}, 2, "2 de 4", {255, 255, 0}}, // exactly half: red still rises
        {{102, QStringLiteral("LUIS"), {}, {}, 3}, 3, "3 de 4", {255, 127, 0}},
        {{102, QStringLiteral("LUIS"), -3, {}, 4}, 4, "4 de 4", {255, 0, 0}},
        {{103, QStringLiteral("EVA"), {}, {}, 9}, 4, "9 de 4", {255, 0, 0}}, // beyond the end: full gauge, the server's number
    };
    for (const auto &p : pasos) {
        PintarLocal(p.fila);
        EXPECT_EQ(barra.Progress(), p.progreso) << p.contador;
        EXPECT_EQ(item.Caption(), QString::fromLatin1(p.contador));
        EXPECT_EQ(Frente(), p.color) << p.contador;
        EXPECT_EQ(info.Caption(), QString::number(*p.fila.codEmpl) + QLatin1Char(' ') + p.fila.nomEmpl.trimmed());
        // The seconds are left open, since they depend on how long the test has been running.
        EXPECT_TRUE(tiempo.Caption().startsWith("0D:1H:0M:")) << tiempo.Caption().toStdString();
        EXPECT_EQ(gEstTimer->FCodEmpl, *p.fila.codEmpl);
    }
    // Local mode never polls.
    EXPECT_FALSE(gEstTimer->FTimer->Enabled());
}

// The start fixes the step at 127.5 for four items, and the server's 8 then moves the maximum
// alone. A step recomputed for eight items would be 63.75 and show red 63 after this row, not 127.
TEST_F(EstProcTest, ServerCountReplacesTheMaximumButNotTheColourStep)
{
    Iniciar(4, true);
    PintarLocal({5, QStringLiteral("A"), 8, {}, 2});
    EXPECT_EQ(barra.MaxValue(), 8);
    EXPECT_EQ(item.Caption(), "2 de 8");
    EXPECT_EQ(Frente(), (Color{127, 255, 0}));
    EXPECT_DOUBLE_EQ(gEstTimer->FPasoColor.FPasosDeColor, 127.5);
    // The maximum follows the server downwards as well, from 8 to 2.
    PintarLocal({5, QStringLiteral("A"), 2, {}, 2});
    EXPECT_EQ(barra.MaxValue(), 2);
    EXPECT_EQ(item.Caption(), "2 de 2");
}

// An employee code of 0 or null marks a row as nothing to show, and the display keeps the previous
// row in full.
TEST_F(EstProcTest, RowsWithoutAnEmployeePaintNothing)
{
    Iniciar(3, true);
    PintarLocal({11, QStringLiteral("A"), {}, {}, 1});
    const Color antes = Frente();
    // Name, count and position all differ from the painted row, so a partial paint would show in
    // one of the checks.
    for (const Fila &nada : {Fila{0, QStringLiteral("B"), 9, {}, 3}, Fila{{}, QStringLiteral("C"), 9, {}, 3}}) {
        PintarLocal(nada);
        EXPECT_EQ(info.Caption(), "11 A");
        EXPECT_EQ(item.Caption(), "1 de 3");
        EXPECT_EQ(barra.MaxValue(), 3);
        EXPECT_EQ(barra.Progress(), 1);
        EXPECT_EQ(Frente(), antes);
        EXPECT_EQ(gEstTimer->FCodEmpl, 11.0);
    }
    // This packet has the columns but no row, and reads as no employee too.
    gEstTimer->FKdsGnRgpro->SetXMLData(Paquete({}));
    Actualizar();
    EXPECT_EQ(item.Caption(), "1 de 3");
}

// One item gives a step of 255 / 0.5 = 510, more than a whole channel, so one paint reaches the
// limit. At 0 of 1 red jumps to 255, giving yellow; at 1 of 1 the ratio is past half and green
// drops to 0 while red is still 0, giving black.
TEST_F(EstProcTest, OneItemRunTurnsYellowOrBlackAtOnce)
{
    Iniciar(1, true);
    EXPECT_DOUBLE_EQ(gEstTimer->FPasoColor.FPasosDeColor, 510.0);
    PintarLocal({1, QStringLiteral("A"), {}, {}, 0});
    EXPECT_EQ(Frente(), (Color{255, 255, 0}));
    Iniciar(1, true);
    PintarLocal({1, QStringLiteral("A"), {}, {}, 1});
    EXPECT_EQ(Frente(), (Color{0, 0, 0}));
}

TEST_F(EstProcTest, DescriptionLabelOnlyWhenGivenAndNeverBlanked)
{
    TLabel descripcion{nullptr};
    Iniciar(2, true, &descripcion);
    EXPECT_EQ(descripcion.Caption(), "Procesando...");
    PintarLocal({1, QStringLiteral("A"), {}, QStringLiteral("  Liquidando  "), 1}, &descripcion);
    EXPECT_EQ(descripcion.Caption(), "Liquidando");
    PintarLocal({1, QStringLiteral("A"), {}, {}, 1}, &descripcion);
    EXPECT_EQ(descripcion.Caption(), "Liquidando");
}

// A single pause would already last PausaLectura, so a shorter elapsed time shows that none ran.
TEST_F(EstProcTest, LocalRowsWithoutTheEmployeeColumnAreIgnored)
{
    Iniciar(2, true);
    QElapsedTimer reloj;
    reloj.start();
    Actualizar(); // the caller has not filled the rows: no field, no pause
    EXPECT_LT(reloj.elapsed(), TEstTimer::PausaLectura);
    EXPECT_EQ(item.Caption(), "0 de 2");
    EXPECT_FALSE(gEstTimer->FTimer->Enabled());
}

TEST_F(EstProcTest, RemoteReadSendsCompanySessionAndTwoEmptyParametersThenPolls)
{
    Iniciar(2, false);
    conexion.server->answers = {Responde(Paquete({{55, QStringLiteral("ROSA"), {}, {}, 1}}))};
    QElapsedTimer reloj;
    reloj.start();
    Actualizar();
    // A remote read waits twice, so the elapsed time has to cover both pauses.
    EXPECT_GE(reloj.elapsed(), 2 * TEstTimer::PausaLectura);
    EXPECT_EQ(info.Caption(), "55 ROSA");
    EXPECT_TRUE(gEstTimer->FTimer->Enabled());

    // A fatal check, because front() on an empty list is undefined.
    ASSERT_EQ(conexion.server->calls.size(), 1);
    const auto &llamada = conexion.server->calls.front();
    EXPECT_EQ(llamada.method, "AS_GetRecords");
    EXPECT_EQ(VarToStr(llamada.args.at(0)), "DtsPGnRgpro");
    const TParams params = TParams::FromVariant(llamada.args.at(2));
    ASSERT_EQ(params.Count(), 4);
    const struct
    {
        const char *name;
        TFieldType type;
        std::optional<int> value;
    } esperados[] = {
        {"PSM_COD_EMPR", ftSmallint, 7},
        {"PIN_RMT_IPRO", ftInteger, 4242},
        {"PST_COD_PROG", ftString, {}},
        {"PST_COD_USUA", ftString, {}},
    };
    for (int i = 0; i < 4; ++i) {
        const TParam &p = params.Items(i);
        EXPECT_EQ(p.Name(), QLatin1String(esperados[i].name));
        EXPECT_EQ(p.DataType(), esperados[i].type) << esperados[i].name;
        EXPECT_EQ(p.ParamType(), ptInput) << esperados[i].name;
        // A parameter without an expected value must be null and not an empty string, though its
        // type is still ftString.
        if (esperados[i].value)
            EXPECT_EQ(p.AsInteger(), *esperados[i].value) << esperados[i].name;
        else
            EXPECT_TRUE(p.IsNull()) << esperados[i].name;
    }

    DetenerEstadoProceso();
    EXPECT_FALSE(gEstTimer->FTimer->Enabled());
}

TEST_F(EstProcTest, FailedUpdateLeavesPollingOffAndFailedTickLeavesItOn)
{
    Iniciar(2, false);
    // The failure is queued once but expected twice, by the tick and by the later update.
    conexion.server->answers = {Responde(Paquete({{55, QStringLiteral("ROSA"), {}, {}, 1}})),
                                Falla(QStringLiteral("Provider not exported"))};
    Actualizar();
    ASSERT_TRUE(gEstTimer->FTimer->Enabled());

    // A tick that fails shows the message and keeps the polling.
    gEstTimer->FTimer->SetInterval(5);
    // Ticks arrive through the event loop, so the test pumps it until a dialog is recorded. The
    // ten-second limit turns a missing tick into a failure instead of a hang.
    QElapsedTimer reloj;
    reloj.start();
    while (dialogos->Calls().empty() && reloj.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The normal interval comes back before the next update, so that a 5 ms tick does not land in
    // the middle of it.
    gEstTimer->FTimer->SetInterval(TEstTimer::IntervaloLectura);
    ASSERT_FALSE(dialogos->Calls().empty());
    EXPECT_EQ(dialogos->Calls().front().Text, "Provider not exported");
    EXPECT_TRUE(gEstTimer->FTimer->Enabled());
    EXPECT_EQ(info.Caption(), "55 ROSA");

    // An update that fails raises and leaves it off.
    try {
        Actualizar();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Provider not exported");
    }
    // Polling was on just before this update, so the update itself must have switched it off and,
    // on failure, left it so.
    EXPECT_FALSE(gEstTimer->FTimer->Enabled());
}

TEST_F(EstProcTest, EmployeeOfTheWrongTypeRaisesTheConversionError)
{
    Iniciar(2, false);
    conexion.server->answers = {Responde(PaqueteTexto(QStringLiteral("doce")))};
    try {
        Actualizar();
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.Message().contains("doce")) << e.Message().toStdString();
    }
    // Still the empty caption from the start: the conversion fails before anything is painted.
    EXPECT_EQ(info.Caption(), "");
    EXPECT_FALSE(gEstTimer->FTimer->Enabled());
}

TEST_F(EstProcTest, ReadNestedInAReadIsLeftOut)
{
    Iniciar(2, false);
    conexion.server->answers = {Responde(Paquete({{55, QStringLiteral("ROSA"), {}, {}, 1}}))};
    // A tick waiting while the press paints: it is served by the painting's message
    // handling, inside the read.
    bool anidada = false;
    QTimer::singleShot(0, [&] {
        anidada = true;
        gEstTimer->ActEstado();
    });
    Actualizar();
    // Without this check the test could pass because the nested call never came. Together with the
    // single server call below it shows that ActEstado ran and was dropped.
    EXPECT_TRUE(anidada);
    EXPECT_EQ(conexion.server->calls.size(), 1);
    EXPECT_EQ(gEstTimer->FCodEmpl, 55.0);
    EXPECT_EQ(item.Caption(), "1 de 2");
}

// A plain test without the fixture, as it needs a process where no start has run. After the tests
// above in one process it skips; run alone it checks the null case.
TEST(EstProcSinInicioTest, UpdateAndStopBeforeAnyStartDoNothing)
{
    if (gEstTimer)
        GTEST_SKIP() << "a start already ran in this process";
    TGauge barra{nullptr};
    TLabel l{nullptr};
    // The null connection shows that the call returns before using it.
    ActualizarEstadoProceso(nullptr, 1, 1, &barra, &l, &l, &l, 0.0, nullptr);
    DetenerEstadoProceso();
    EXPECT_EQ(gEstTimer, nullptr);
}

TEST(PasoColorTest, CountsThatAreNoRunStillGiveAColourWithinTheRange)
{
    // A count below 1 makes the step infinite or negative and the ratio no number; the
    // gauge then shows one end of the range, never an undefined colour.
    const struct
    {
        int cantidad, maximo, progreso;
        // The step is 255 / (count / 2). Count 0 makes it infinite: 0 of 0 is no number and counts
        // as not past half, so red rises to 255; 8 of 10 is past half, so green falls to 0. Count
        // -4 makes it -127.5: red would go to -127.5 and is held at 0, or green to 382.5 and is
        // held at 255, which is plain green both times.
        Color color;
    } casos[] = {
        {0, 0, 0, {255, 255, 0}},
        {-4, 10, 2, {0, 255, 0}},
        {-4, 10, 8, {0, 255, 0}},
        {0, 10, 8, {0, 0, 0}},
    };
    for (const auto &c : casos) {
        TGauge barra{nullptr};
        TPasoColor paso;
        paso.Iniciar(barra, c.cantidad);
        // The maximum is set after Iniciar, so step and ratio come from different numbers, as when
        // a server count replaces the maximum.
        barra.SetMaxValue(c.maximo);
        barra.SetProgress(c.progreso);
        paso.Aplicar(barra);
        const quint32 color = quint32(barra.ForeColor());
        EXPECT_EQ((Color{GetRValue(color), GetGValue(color), GetBValue(color)}), c.color) << c.cantidad;
    }
}

} // namespace
