/*
 * Checks the query, grid and component helpers of TDtmGnLibre against a demonstration SQLite
 * database, a remote data set and hand-built component trees. The fixture prepares a closed query
 * with two typed parameters and counts its openings in the before-open event, which is how a test
 * tells a data set that was read again from one that was kept open. The first ReConsultar call of
 * a test gives the parameters their values and opens the query. Later calls build on what the
 * earlier ones left, so the ReConsultar and VerOrden case tables depend on the order of their
 * rows.
 */
#include "library/UGnLibre.h"

#include "tests/support/DemoDatabaseFolder.h"
#include "tests/support/QStringPrinter.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Forms.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A query over the demonstration database, counting its openings.
class ConsultasTest : public ::testing::Test
{
protected:
    // The parameters are looked up by name right after the text is added and come from its :NAME
    // markers, so the SQL lines must be in place before a type is set.
    ConsultasTest()
    {
        database.SetDriverName(QStringLiteral("SQLite"));
        database.SetParamValue(QStringLiteral("Database"), folder.databaseFile());
        query.SetName(QStringLiteral("QryDivisiones"));
        query.SetConnection(&database);
        query.SQL().Add(QStringLiteral("SELECT cod_dpto, nom_mpio FROM gn_divip"));
        query.SQL().Add(QStringLiteral("WHERE cod_pais = :PSM_COD_PAIS AND cod_mpio = :PIN_COD_MPIO"));
        query.SQL().Add(QStringLiteral("ORDER BY cod_dpto"));
        query.ParamByName(QStringLiteral("PSM_COD_PAIS")).SetDataType(ftSmallint);
        query.ParamByName(QStringLiteral("PSM_COD_PAIS")).SetParamType(ptInput);
        query.ParamByName(QStringLiteral("PIN_COD_MPIO")).SetDataType(ftInteger);
        query.ParamByName(QStringLiteral("PIN_COD_MPIO")).SetParamType(ptInput);
        // The count goes up before the data is read, so it includes an opening that then fails; a
        // count of zero proves that none was even attempted.
        query.SetBeforeOpen([this](TDataSet *) { ++openings; });
    }

    const TParam &param(int i) { return query.Params().Items(i); }

    // Destruction runs in reverse order, so the query goes before the database it uses, and the
    // database before the folder with its file.
    DemoDatabaseFolder folder;
    SDatabase database{nullptr};
    SQuery query{nullptr};
    int openings = 0;
    TDtmGnLibre lib{nullptr};
};

TEST_F(ConsultasTest, ReConsultarReopensOnlyWhenValuesDifferOrWhenForced)
{
    lib.ReConsultar(&query, {57, 0});
    ASSERT_TRUE(query.Active());
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(param(0).DataType(), ftSmallint);
    EXPECT_EQ(VarType(param(0).Value()), Variant::varSmallint);
    // With a single row Last() would stay on row 1, and the cursor check below would prove
    // nothing.
    const int rows = query.RecordCount();
    EXPECT_GT(rows, 1);

    // Equal values, a double among them: kept open, cursor back on the first row.
    query.Last();
    lib.ReConsultar(&query, {57, 0.0});
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(query.RecNo(), 1);

    // The openings are running totals that start from the 1 above, so each row relies on those
    // before it. The text "57" compares equal because the null and empty steps left 57 in the
    // first parameter; 58 then differs and takes the total from 5 to 6.
    const struct
    {
        QList<Variant> values;
        bool force;
        int openings;
    } steps[] = {
        {{57, 0}, true, 2},                    // forced
        {{}, false, 3},                        // no values: always read again
        {{Variant::Null(), 0}, false, 4},      // a null never counts as equal...
        {{57, Variant()}, false, 5},           // ...nor does an empty value
        {{QStringLiteral("57"), 0}, false, 5}, // a text that reads as the same number
        {{58}, false, 6},                      // fewer values: the rest keep theirs
    };
    for (const auto &step : steps) {
        lib.ReConsultar(&query, step.values, step.force);
        EXPECT_EQ(openings, step.openings);
        EXPECT_TRUE(query.Active());
    }
    // The null and empty values left both parameters as they were.
    EXPECT_EQ(param(0).Value().AsInteger(), 58);
    EXPECT_EQ(param(1).Value().AsInteger(), 0);
}

TEST_F(ConsultasTest, ReConsultarNamesTheFirstInputParameterWithoutValue)
{
    // As an output, the first parameter may stay without a value, so the error falls on the
    // second. The number in the message counts from one and includes the output: index 1 is
    // reported as 2.
    query.ParamByName(QStringLiteral("PSM_COD_PAIS")).SetParamType(ptOutput);
    try {
        lib.ReConsultar(&query, {Variant::Null()});
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("No se ha asignado el parámetro 2 de la consulta QryDivisiones"));
    }
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(openings, 0);
}

// Follows the steps of ReConsultar, which compares, closes, assigns the values one by one and then
// opens. What is left after each failure shows how far the call came.
TEST_F(ConsultasTest, ReConsultarFailuresLeaveTheDataSetAsTheirStepLeftIt)
{
    lib.ReConsultar(&query, {57, 0});
    // A value that cannot be compared fails before the close.
    EXPECT_THROW(lib.ReConsultar(&query, {QStringLiteral("abc"), 0}), EVariantError);
    EXPECT_TRUE(query.Active());
    // One that does not convert fails after it; the values before it stay assigned.
    EXPECT_THROW(lib.ReConsultar(&query, {58, QStringLiteral("abc")}, true), EVariantError);
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(param(0).Value().AsInteger(), 58);
    // More values than parameters.
    EXPECT_THROW(lib.ReConsultar(&query, {57, 0, 1}, true), EListError);
    // A statement the database rejects: closed, the values in place.
    query.SQL().Add(QStringLiteral("NO SQL"));
    // The second value changes from 0 to 1, so finding 1 afterwards proves that it was assigned
    // before the opening failed.
    EXPECT_THROW(lib.ReConsultar(&query, {57, 1}, true), EDatabaseError);
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(param(1).Value().AsInteger(), 1);
}

// Three lists run in parallel by index: declared types, values and expected results. Where the
// declared type has no conversion of its own, the variant's type decides: ftUnknown given a date
// becomes ftDateTime, and ftBoolean given a smallint becomes ftSmallint. The boolean given to
// ftTime changes neither the declared type nor the value.
TEST_F(ConsultasTest, ReConsultarConvertsByParameterTypeElseByVariantType)
{
    SQuery tipos(nullptr);
    tipos.SetConnection(&database);
    tipos.SQL().Add(QStringLiteral("SELECT :A, :B, :C, :D, :E, :F, :G, :H, :I, :J"));
    const TFieldType declarados[] = {ftString, ftSmallint, ftWord, ftSingle, ftDate, ftDateTime,
                                     ftUnknown, ftBoolean, ftTime, ftWideString};
    for (int i = 0; i < int(std::size(declarados)); ++i)
        tipos.Params().Items(i).SetDataType(declarados[i]);
    const TDateTime fecha = EncodeDate(2024, 2, 29);
    lib.ReConsultar(&tipos, {12, 70000, QStringLiteral("7"), 2.5, Variant::FromDate(fecha), fecha,
                             Variant::FromDate(fecha), Variant::FromSmallint(3), Variant(true), QStringLiteral("x")});
    const struct
    {
        TFieldType type;
        quint16 varType;
    } expected[] = {
        {ftString, Variant::varOleStr}, {ftSmallint, Variant::varSmallint}, {ftInteger, Variant::varInteger},
        {ftFloat, Variant::varDouble}, {ftDate, Variant::varDate}, {ftDateTime, Variant::varDate},
        {ftDateTime, Variant::varDate}, {ftSmallint, Variant::varSmallint}, {ftTime, Variant::varBoolean},
        {ftString, Variant::varOleStr},
    };
    for (int i = 0; i < int(std::size(expected)); ++i) {
        EXPECT_EQ(tipos.Params().Items(i).DataType(), expected[i].type) << i;
        EXPECT_EQ(VarType(tipos.Params().Items(i).Value()), expected[i].varType) << i;
    }
    // 70000 cut to its low 16 bits, taken as signed.
    EXPECT_EQ(tipos.Params().Items(1).Value().AsInteger(), 70000 - 65536);
    EXPECT_EQ(tipos.Params().Items(0).Value().AsString(), QStringLiteral("12"));
}

TEST_F(ConsultasTest, ReConsultarOpensARemoteDataSetThroughItsProvider)
{
    // Declared first so that it is destroyed last, after the connection and the data set.
    TComApartment apartment;
    SDCOMConnection connection(nullptr);
    connection.SetServerNameProperty(QStringLiteral("VReinpay.VReinpayDmr"));
    connection.Open();
    SClientDataSet remoto(nullptr);
    remoto.SetRemoteServer(&connection);
    remoto.SetProviderName(QStringLiteral("DtsPTemporal"));
    remoto.SetCommandText(QStringLiteral("select nom_pais from gn_paise where cod_pais = :PSM_COD_PAIS"));
    remoto.Params().CreateParam(ftSmallint, QStringLiteral("PSM_COD_PAIS"), ptInput);
    int aperturas = 0;
    remoto.SetBeforeOpen([&aperturas](TDataSet *) { ++aperturas; });
    lib.ReConsultar(&remoto, {57});
    lib.ReConsultar(&remoto, {57});
    EXPECT_EQ(aperturas, 1);
    EXPECT_EQ(remoto.FieldByName(QStringLiteral("nom_pais"))->AsString(), QStringLiteral("COLOMBIA"));
    lib.ReConsultar(&remoto, {58}, false);
    EXPECT_EQ(aperturas, 2);
    EXPECT_EQ(remoto.FieldByName(QStringLiteral("nom_pais"))->AsString(), QStringLiteral("VENEZUELA"));
}

// Each case starts from the text the one before left. The cut falls right at ORDER BY, so the
// break and the blank in front of it stay; a blank order then adds no clause. The third case puts
// its clause on a new line after that and keeps the order untrimmed, hence the two blanks before
// nom_mpio.
TEST_F(ConsultasTest, VerOrdenReplacesTheOrderingAndReopens)
{
    // The text before the ORDER BY, line breaks included, becomes the single line.
    const QString consulta = QStringLiteral("SELECT cod_dpto, nom_mpio FROM gn_divip\n"
                                            "WHERE cod_pais = :PSM_COD_PAIS AND cod_mpio = :PIN_COD_MPIO\n");
    const struct
    {
        const char *orden;
        QString sentencia;
        // Null where no order is asked for, since the first row is then not determined.
        const char *primerNombre;
    } casos[] = {
        {"nom_mpio DESC", consulta + QStringLiteral("\n ORDER BY nom_mpio DESC"), "BOGOTA D.C."},
        {"   ", consulta + QStringLiteral("\n "), nullptr},
        {" nom_mpio", consulta + QStringLiteral("\n \n ORDER BY  nom_mpio"), "ANTIOQUIA"},
    };
    lib.ReConsultar(&query, {57, 0});
    for (const auto &c : casos) {
        lib.VerOrden(&query, QString::fromLatin1(c.orden));
        EXPECT_TRUE(query.Active());
        EXPECT_EQ(query.SQL().Items().join(QLatin1Char('\n')), c.sentencia);
        if (c.primerNombre) {
            EXPECT_EQ(query.FieldByName(QStringLiteral("nom_mpio"))->AsString(), QString::fromLatin1(c.primerNombre));
        }
    }
}

// The clause starts at the where, found in any case, and runs to ORDER if there is one, else to
// GROUP. With both present the grouping therefore stays in the result. An ORDER ahead of the
// where, as in the sub-select, gives an empty text.
TEST_F(ConsultasTest, SentenciaWhereCutsBeforeGroupOrOrder)
{
    const struct
    {
        const char *texto;
        const char *clausula;
    } casos[] = {
        {"select * from t where a = 1", "where a = 1"},
        {"SELECT * FROM T\r\nWhere a = 1\r\nGROUP BY b\r\n", "Where a = 1\r\n"},
        {"select b from t where a = 1 group by b order by b", "where a = 1 group by b "},
        {"select * from t order by a", ""},
        {"select * from (select a from u order by a) x where a = 1", ""},
        {"", ""},
    };
    SClientDataSet remoto(nullptr);
    for (const auto &c : casos) {
        remoto.SetCommandText(QString::fromLatin1(c.texto));
        EXPECT_EQ(lib.SentenciaWhere(&remoto), QString::fromLatin1(c.clausula)) << c.texto;
    }
    // 40000 characters plus the six of "where " make 40006: a long clause comes back whole.
    remoto.SetCommandText(QStringLiteral("select * from t where ") + QString(40000, QLatin1Char('x')));
    EXPECT_EQ(lib.SentenciaWhere(&remoto).size(), 40006);
}

// The result is a zero-based index, or -1. The name must match in full and in case: COD_EMPR does
// not match cod_empr, and NOM is just a beginning.
TEST_F(ConsultasTest, NumeroColumnaFindsTheFirstColumnOfTheExactField)
{
    TDBGrid grilla(nullptr);
    for (const char *campo : {"COD_EMPL", "NOM_EMPL", "NOM_EMPL", "cod_empr"})
        grilla.Columns().Add()->SetFieldName(QString::fromLatin1(campo));
    EXPECT_EQ(lib.NumeroColumna(&grilla, QStringLiteral("COD_EMPL")), 0);
    EXPECT_EQ(lib.NumeroColumna(&grilla, QStringLiteral("NOM_EMPL")), 1);
    EXPECT_EQ(lib.NumeroColumna(&grilla, QStringLiteral("cod_empr")), 3);
    EXPECT_EQ(lib.NumeroColumna(&grilla, QStringLiteral("COD_EMPR")), -1);
    EXPECT_EQ(lib.NumeroColumna(&grilla, QStringLiteral("NOM")), -1);
}

// An underscore in the owner's name decides. With one, the component of that name is looked up in
// Application and the data set's name inside it, both regardless of case; if either is missing the
// result is null, and a match that is not a data set raises EInvalidCast. Without an underscore,
// or without an owner, the data set itself comes back.
TEST_F(ConsultasTest, BuscarDatasetLooksInsideTheApplicationsComponentOfTheOwnersName)
{
    TComponent *copia = new TComponent(Application);
    copia->SetName(QStringLiteral("FrmNomina_2"));
    auto *original = new SQuery(copia);
    original->SetName(QStringLiteral("QryEmpleados"));
    (new TComponent(copia))->SetName(QStringLiteral("QryNoEsDataSet"));

    TComponent duenio(nullptr);
    duenio.SetName(QStringLiteral("frmnomina_2"));
    auto *buscado = new SQuery(&duenio);
    buscado->SetName(QStringLiteral("qryempleados"));
    auto *otro = new SQuery(&duenio);
    otro->SetName(QStringLiteral("QryOtro"));
    auto *noEs = new SQuery(&duenio);
    noEs->SetName(QStringLiteral("QryNoEsDataSet"));
    EXPECT_EQ(lib.BuscarDataset(buscado), original);
    EXPECT_EQ(lib.BuscarDataset(otro), nullptr);
    EXPECT_THROW(lib.BuscarDataset(noEs), EInvalidCast);

    TComponent sinGuion(nullptr);
    sinGuion.SetName(QStringLiteral("FrmNomina"));
    auto *propio = new SQuery(&sinGuion);
    EXPECT_EQ(lib.BuscarDataset(propio), propio);
    SQuery suelto(nullptr);
    EXPECT_EQ(lib.BuscarDataset(&suelto), &suelto);
    TComponent ajeno(nullptr);
    ajeno.SetName(QStringLiteral("Frm_SinCopia"));
    EXPECT_EQ(lib.BuscarDataset(new SQuery(&ajeno)), nullptr);
    // Application outlives the test, so the copy and what it owns are removed here; otherwise
    // later tests could still find it by name.
    delete copia;
}

// The file changes between calls on the same object, so a remembered version would fail. 65 is the
// answer when file, section or key is missing or the value is no number; 70000 keeps its low 16
// bits and gives 4464.
TEST_F(ConsultasTest, VersionMSSQLReadsTheSettingsFileEachTime)
{
    const QString textos = folder.path() + QStringLiteral("/TEXTOS.INI");
    const struct
    {
        const char *contenido;
        qint16 version;
    } casos[] = {
        {nullptr, 65},
        {"[VERSION]\r\nMSSQL=2019\r\n", 2019},
        {"[version]\r\nmssql = 80\r\n", 80},
        {"[VERSION]\r\nMSSQL=abc\r\n", 65},
        {"[VERSION]\r\nORACLE=11\r\n", 65},
        {"[OTRA]\r\nMSSQL=90\r\n", 65},
        {"[VERSION]\r\nMSSQL=70000\r\n", qint16(70000 - 65536)},
    };
    for (const auto &c : casos) {
        QFile::remove(textos);
        if (c.contenido) {
            // The block closes the file, and so writes it out, before the version is read.
            QFile archivo(textos);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
            archivo.write(c.contenido);
        }
        EXPECT_EQ(lib.VersionMSSQL(), c.version) << (c.contenido ? c.contenido : "no file");
    }
}

} // namespace
