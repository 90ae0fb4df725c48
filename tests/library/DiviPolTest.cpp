/*
 * Tests two ways the library turns country, department, town and locality codes into names.
 * LocalQuerys fills four strings from queries held in the data module, while DiviPol sends the
 * codes to the server and writes its answer into named fields of a data set. The fixture opens the
 * connection and leaves destino on an appended, unposted record whose fields hold 'antes', so a
 * test can tell a written field from an untouched one. Faults and the call observer are set
 * through static calls and outlive a test, so the destructor resets both.
 */
#include "library/UGnLibre.h"

#include "tests/support/DemoDatabaseFolder.h"
#include "tests/support/QStringPrinter.h"

#include "servers/common/ServerCallLog.h"
#include "servers/common/ServerFaults.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

const QString ServerName = QStringLiteral("VReinpay.VReinpayDmr");

class DiviPolTest : public ::testing::Test
{
protected:
    // Runs once the members below exist, in the order of their declaration: the apartment comes
    // before the connection that needs it and is destroyed after it.
    DiviPolTest()
    {
        connection.SetServerNameProperty(ServerName);
        connection.Open();
        destino.FieldDefs().Add(QStringLiteral("NOM_PAIS"), ftString, 40);
        destino.FieldDefs().Add(QStringLiteral("NOM_DPTO"), ftString, 30);
        destino.CreateDataSet();
        destino.Append();
        destino.FieldByName(QStringLiteral("NOM_PAIS"))->SetAsString(QStringLiteral("antes"));
        destino.FieldByName(QStringLiteral("NOM_DPTO"))->SetAsString(QStringLiteral("antes"));
    }
    // Runs even when an ASSERT has ended the test early. The observer set in one test holds a
    // reference to a local of that test, so it must not stay installed for the next one.
    ~DiviPolTest() override
    {
        ServerFaults::clearAll();
        ServerCallLog::setObserver({});
    }

    QStringList nombres(const Variant &pais, const Variant &dpto, const Variant &mpio, const Variant &loca)
    {
        // The initializer belongs to nomLoca alone. Where a case expects an empty locality,
        // 'previo' would show that the call had left the string untouched.
        QString nomPais, nomDpto, nomMpio, nomLoca = QStringLiteral("previo");
        lib.LocalQuerys(&connection, pais, dpto, mpio, loca, nomPais, nomDpto, nomMpio, nomLoca);
        return {nomPais, nomDpto, nomMpio, nomLoca};
    }

    QString campo(const char *nombre) { return destino.FieldByName(QString::fromLatin1(nombre))->AsString(); }

    TComApartment apartment;
    DemoDatabaseFolder folder;
    SDCOMConnection connection{nullptr};
    TClientDataSet destino{nullptr};
    TDtmGnLibre lib{nullptr};
};

TEST_F(DiviPolTest, LocalQuerysNamesEachLevelOrSaysItDoesNotExist)
{
    const QString no = QStringLiteral("NO EXISTE");
    // A locality of null or 0 gives an empty name, but 99, which matches no row, gives NO EXISTE.
    // A missing level takes the ones below it along: 57, 99, 1, 1 finds COLOMBIA, then no
    // department, and so no town or locality either. The text '57' works like the number.
    const struct
    {
        Variant pais, dpto, mpio, loca;
        QStringList nombres;
    } casos[] = {
        {57, 11, 1, 2, {QStringLiteral("COLOMBIA"), QStringLiteral("BOGOTA D.C."), QStringLiteral("BOGOTA"),
                        QStringLiteral("CHAPINERO")}},
        {57, 11, 1, Variant::Null(), {QStringLiteral("COLOMBIA"), QStringLiteral("BOGOTA D.C."), QStringLiteral("BOGOTA"), QString()}},
        {57, 11, 1, 0, {QStringLiteral("COLOMBIA"), QStringLiteral("BOGOTA D.C."), QStringLiteral("BOGOTA"), QString()}},
        {57, 11, 1, 99, {QStringLiteral("COLOMBIA"), QStringLiteral("BOGOTA D.C."), QStringLiteral("BOGOTA"), no}},
        {57, 99, 1, 1, {QStringLiteral("COLOMBIA"), no, no, no}},
        {57, 99, 1, 0, {QStringLiteral("COLOMBIA"), no, no, QString()}},
        // Code 0 is filtered out at every level.
        {0, 0, 0, 0, {no, no, no, QString()}},
        {57, 0, 0, 0, {QStringLiteral("COLOMBIA"), no, no, QString()}},
        {Variant::Null(), 11, 1, 1, {no, no, no, no}},
        {QStringLiteral("57"), 11, 1, 1, {QStringLiteral("COLOMBIA"), QStringLiteral("BOGOTA D.C."), QStringLiteral("BOGOTA"),
                                         QStringLiteral("USAQUEN")}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(nombres(c.pais, c.dpto, c.mpio, c.loca), c.nombres) << VarToStr(c.pais).toStdString() << " "
                                                                     << VarToStr(c.dpto).toStdString();
}

TEST_F(DiviPolTest, LocalQuerysFetchesOnceWhateverConnectionALaterCallBrings)
{
    EXPECT_EQ(nombres(58, 0, 0, 0).first(), QStringLiteral("VENEZUELA"));
    // Changes the row behind the library's back. The second call must still answer VENEZUELA,
    // which shows that it reads the rows fetched by the first.
    ASSERT_TRUE(folder.exec(QStringLiteral("UPDATE gn_paise SET nom_pais = 'OTRO' WHERE cod_pais = 58")));
    // This connection has no server name and is never opened, and the call must leave it that way.
    SDCOMConnection otra(nullptr);
    QString nomPais, nomDpto, nomMpio, nomLoca;
    lib.LocalQuerys(&otra, 58, 0, 0, 0, nomPais, nomDpto, nomMpio, nomLoca);
    EXPECT_EQ(nomPais, QStringLiteral("VENEZUELA"));
    EXPECT_EQ(lib.QryPais->RemoteServer(), &connection);
    EXPECT_FALSE(otra.Connected());
}

TEST_F(DiviPolTest, DiviPolSendsNullCodesAsZeroAndFillsTheFieldsInOrder)
{
    QList<Variant> recibidos;
    ServerCallLog::setObserver([&recibidos](const ServerCallRecord &record) {
        // value(0) gives an empty Variant if the call carried no arguments, so the size check
        // below fails instead of an index running out of range.
        if (record.method == QLatin1String("DiviPol"))
            recibidos = record.arguments.value(0).Elements();
    });
    lib.DiviPol(&connection, &destino, {57, Variant::Null()}, {QStringLiteral("NOM_PAIS"), QStringLiteral("NOM_DPTO")});
    ASSERT_EQ(recibidos.size(), 2);
    EXPECT_EQ(recibidos[0].AsInteger(), 57);
    // The type is checked apart from the value: the null has to travel as a real integer zero.
    EXPECT_EQ(VarType(recibidos[1]), Variant::varInteger);
    EXPECT_EQ(recibidos[1].AsInteger(), 0);
    EXPECT_EQ(campo("NOM_PAIS"), QStringLiteral("COLOMBIA"));
    // Department 0 matches no row, so the null code ends as NO EXISTE in the field.
    EXPECT_EQ(campo("NOM_DPTO"), QStringLiteral("NO EXISTE"));
}

TEST_F(DiviPolTest, DiviPolFailuresLeaveTheFieldsAsTheyStood)
{
    const QStringList campos = {QStringLiteral("NOM_PAIS"), QStringLiteral("NOM_DPTO")};
    // The server's text alone, nothing changed.
    ServerFault falla;
    falla.resultCode = 1;
    falla.errorText = QStringLiteral("Código de país no válido");
    ServerFaults::set(ServerName, QStringLiteral("DiviPol"), falla);
    try {
        lib.DiviPol(&connection, &destino, {57, 11}, campos);
        // FAIL returns from the test, so the cases below do not run if the error is missing.
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Código de país no válido"));
    }
    EXPECT_EQ(campo("NOM_PAIS"), QStringLiteral("antes"));
    EXPECT_EQ(campo("NOM_DPTO"), QStringLiteral("antes"));

    // A short answer: the names before the missing one are set.
    ServerFault corta;
    // One result for two field names: the first field is written before the second lookup fails,
    // so this failure is not all or nothing.
    corta.results = QList<Variant>{Variant(QStringLiteral("PAIS"))};
    ServerFaults::set(ServerName, QStringLiteral("DiviPol"), corta);
    EXPECT_THROW(lib.DiviPol(&connection, &destino, {57, 11}, campos), EVariantError);
    EXPECT_EQ(campo("NOM_PAIS"), QStringLiteral("PAIS"));
    EXPECT_EQ(campo("NOM_DPTO"), QStringLiteral("antes"));

    // No connection at all.
    EXPECT_THROW(lib.DiviPol(nullptr, &destino, {57}, campos), Exception);
    // A field the data set lacks.
    ServerFaults::clearAll();
    // The scripted short answer had to be cleared first, so that this call and the next reach the
    // server's own method.
    EXPECT_THROW(lib.DiviPol(&connection, &destino, {57}, {QStringLiteral("NO_HAY")}), EDatabaseError);
    // The server's own refusal of a code that is no number.
    EXPECT_THROW(lib.DiviPol(&connection, &destino, {QStringLiteral("abc")}, {QStringLiteral("NOM_PAIS")}), Exception);
    // Still the value from the short answer: the refused call named this field too and wrote
    // nothing to it.
    EXPECT_EQ(campo("NOM_PAIS"), QStringLiteral("PAIS"));
}

} // namespace
