#include "servers/moduleserver/VReinpayDmr.h"

#include "servers/moduleserver/GeneralProviders.h"
#include "servers/moduleserver/ProcessProviders.h"

#include "servers/common/SqlGuard.h"
#include "servers/common/SqlValues.h"
#include "platform/data/Params.h"
#include "platform/data/SqlText.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

constexpr int Success = 0;
constexpr int Failure = 1;

QString notFound()
{
    return QStringLiteral("NO EXISTE");
}

// The elements of an array argument; a plain value counts as an array of one.
QList<Variant> elementsOf(const Variant &value)
{
    if (value.IsArray())
        return value.Elements();
    if (value.IsEmpty() || value.IsNull())
        return {};
    return {value};
}

// Runs a prepared select with positional values and gives the first column of its
// first row, or nothing when there is no row. Raises EDatabaseError on failure.
std::optional<QString> firstValue(QSqlDatabase database, const QString &select, const QVariantList &values)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(select))
        throw EDatabaseError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

// Why a client's statement failed: what the connection's guard refused, else the
// database's own words.
QString failureOf(const QSqlQuery &query)
{
    const std::optional<QString> refusal = SqlGuard::takeRefusal();
    return refusal ? *refusal : query.lastError().text();
}

} // namespace

VReinpayDmr::VReinpayDmr(const QString &databaseFile)
    : ServerObject(progId())
    , m_connection(databaseFile, SqlGuard::Mode::SuiteData, &ServerDatabase::buildSuite)
{
    addMethod({QStringLiteral("BuscarFechaServidor"), 0, {},
               [this](QList<Variant> &args) { return BuscarFechaServidor(args); }});
    addMethod({QStringLiteral("BuscarPathProgramaArreglo"), 5, {4, -1},
               [this](QList<Variant> &args) { return BuscarPathProgramaArreglo(args); }});
    addMethod({QStringLiteral("EjecutarSQL"), 3, {1, 2},
               [this](QList<Variant> &args) { return EjecutarSQL(args); }});
    addMethod({QStringLiteral("DiviPol"), 3, {1, 2},
               [this](QList<Variant> &args) { return DiviPol(args); }});

    GeneralProviders::addTo(m_providers);
    ProcessProviders::addTo(m_providers);
    addMethod({TProviderRegistry::GetRecordsMethod(), 3, {},
               [this](QList<Variant> &args) { return GetRecords(args); }});
}

// A provider opening is reported with the statement it ran (the client's command text,
// else the provider's own) and each parameter the client sent.
Variant VReinpayDmr::GetRecords(QList<Variant> &args)
{
    ServerCallRecord record;
    record.providerOpening = true;
    record.method = VarToStr(args[0]);
    const TSqlProvider *provider = m_providers.Find(record.method);
    record.commandText = VarToStr(args[1]);
    if (record.commandText.trimmed().isEmpty() && provider)
        record.commandText = provider->Statement();
    try {
        const TParams params = TParams::FromVariant(args[2]);
        for (int i = 0; i < params.Count(); ++i)
            record.params.append({params.Items(i).Name(), params.Items(i).Value(), !params.Items(i).IsNull()});
    } catch (const Exception &) {
        // Parameters that cannot be read fail the opening itself, which reports it.
    }
    return runReported(
        record, args, [](const QList<Variant> &called) { return called; },
        [this, &args] {
            SqlGuard::takeRefusal();
            try {
                return m_providers.Invoke(TProviderRegistry::GetRecordsMethod(), args, m_connection.database());
            } catch (const EDatabaseError &) {
                if (const std::optional<QString> refusal = SqlGuard::takeRefusal())
                    throw EDatabaseError(*refusal);
                throw;
            }
        });
}

Variant VReinpayDmr::BuscarFechaServidor(QList<Variant> &)
{
    return Variant::FromDate(Now());
}

Variant VReinpayDmr::BuscarPathProgramaArreglo(QList<Variant> &args)
{
    // 1. The program codes: each element of the first argument is a comma text.
    QStringList codes;
    for (const Variant &element : elementsOf(args[0])) {
        TStringList list;
        list.SetCommaText(VarToStr(element));
        for (int i = 0; i < list.Count(); ++i)
            codes.append(list[i]);
    }

    // 2. The path of each program, empty for a program the master does not hold.
    TStringList paths;
    const QString select = QStringLiteral(
        "SELECT PAT_PROG FROM GN_PROGR WHERE UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(?))");
    for (const QString &code : codes)
        paths.Add(firstValue(m_connection.database(), select, {code.trimmed()}).value_or(QString()).trimmed());

    // 3. One element: the paths as a comma text.
    args[4] = VarArrayOf({Variant(paths.CommaText())});
    return Variant(Success);
}

Variant VReinpayDmr::EjecutarSQL(QList<Variant> &args)
{
    auto fail = [&args](const QString &reason) {
        args[2] = Variant(reason);
        return Variant(Failure);
    };

    // 1. The statement and its values.
    const Variant &parameters = args[0];
    if (!parameters.IsArray() || parameters.VarArrayHighBound(1) < parameters.VarArrayLowBound(1))
        return fail(QStringLiteral("No se recibió la instrucción SQL a ejecutar."));
    const QList<Variant> elements = parameters.Elements();
    const QString statement = VarToStr(elements.first());
    if (SplitSqlStatements(statement).size() != 1)
        return fail(QStringLiteral("Se debe enviar exactamente una instrucción SQL."));

    // 2. Each parameter of the statement takes the next value, in order; values are
    // bound, never written into the text.
    const TSqlPlaceholders positional = ParsePlaceholders(statement);
    const qsizetype valueCount = elements.size() - 1;
    if (positional.Names.size() != valueCount)
        return fail(QStringLiteral("La instrucción tiene %1 parámetros y se recibieron %2 valores.")
                        .arg(positional.Names.size())
                        .arg(valueCount));

    try {
        QSqlQuery query(m_connection.database());
        SqlGuard::takeRefusal();
        if (!query.prepare(positional.Text))
            return fail(failureOf(query));
        for (qsizetype i = 1; i < elements.size(); ++i)
            query.addBindValue(SqlValues::toSql(elements[i]));
        if (!query.exec())
            return fail(failureOf(query));

        // 3. The rows the statement changed.
        args[1] = Variant(query.numRowsAffected());
        args[2] = Variant(QString());
        return Variant(Success);
    } catch (const Exception &error) {
        return fail(error.Message());
    }
}

Variant VReinpayDmr::DiviPol(QList<Variant> &args)
{
    auto fail = [&args](const QString &reason) {
        args[2] = Variant(reason);
        return Variant(Failure);
    };

    // 1. Up to four codes, each a number (a missing one travels as 0).
    const QList<Variant> elements = elementsOf(args[0]);
    if (elements.isEmpty() || elements.size() > 4)
        return fail(QStringLiteral("Se esperaban de uno a cuatro códigos de división política y se recibieron %1.")
                        .arg(elements.size()));
    QVariantList codes;
    for (const Variant &element : elements) {
        try {
            codes.append(element.IsNull() || element.IsEmpty() ? 0 : element.AsInteger());
        } catch (const Exception &) {
            return fail(QStringLiteral("El código de división política \"%1\" no es un número.")
                            .arg(VarToStr(element)));
        }
    }

    // 2. One name per level; a code 0 is never found, and a locality 0 means none.
    const QString selects[] = {
        QStringLiteral("SELECT nom_pais FROM gn_paise WHERE cod_pais = ? AND cod_pais > 0"),
        QStringLiteral("SELECT nom_mpio FROM gn_divip WHERE cod_pais = ? AND cod_dpto = ? "
                       "AND cod_mpio = 0 AND cod_dpto > 0"),
        QStringLiteral("SELECT nom_mpio FROM gn_divip WHERE cod_pais = ? AND cod_dpto = ? "
                       "AND cod_mpio = ? AND cod_loca = 0 AND cod_mpio > 0"),
        QStringLiteral("SELECT nom_mpio FROM gn_divip WHERE cod_pais = ? AND cod_dpto = ? "
                       "AND cod_mpio = ? AND cod_loca = ? AND cod_loca > 0"),
    };
    QList<Variant> names;
    try {
        for (qsizetype level = 0; level < codes.size(); ++level) {
            if (level == 3 && codes[3].toInt() == 0) {
                names.append(Variant(QString()));
                continue;
            }
            const std::optional<QString> name = firstValue(m_connection.database(), selects[level],
                                                           codes.mid(0, level + 1));
            names.append(Variant(name ? name->trimmed() : notFound()));
        }
    } catch (const Exception &error) {
        return fail(error.Message());
    }

    // 3. The names, in the order of the codes.
    args[1] = Variant::VarArrayOf(names);
    args[2] = Variant(QString());
    return Variant(Success);
}
