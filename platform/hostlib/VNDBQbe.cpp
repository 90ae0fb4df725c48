/*
 * Turns texts typed per column into a parameterized condition and reopens the bound data set with
 * it. Click collects the texts in a dialog and hands them to AplicarCriterios, which has
 * ConstruirCondicion translate each by its field's type and then Abrir run the base statement plus
 * the result. Binding parses the base's select list once, so that conditions can name columns by
 * their full expressions. Field types come from the open data set, so a closed one is first opened
 * with a condition that yields no rows. A data link unbinds the button when the data set is
 * destroyed.
 */
#include "platform/hostlib/VNDBQbe.h"

#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Windows.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Reserved for the criteria: Abrir drops the data set's parameters that begin with it, in either
// case, so a base statement must not name its own parameters this way.
const QString PrefijoParametro = QStringLiteral("QBE_");

bool EsIdentificador(const QString &text)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(text).hasMatch();
}

// The items of the top-level select list of a statement, or none when it has no
// SELECT ... FROM at its top level. Quotes and parentheses are stepped over.
QStringList ElementosDeSeleccion(const QString &sql)
{
    QStringList items;
    int depth = 0;
    QChar quote;
    // Both stay at -1 until the top-level SELECT is met. After that listStart only marks that the
    // list has begun, while itemStart moves past each comma. "SELECT A, F(B, C) D FROM T" gives "
    // A" and " F(B, C) D ", because the comma inside the parentheses is at depth 1.
    int listStart = -1;
    int itemStart = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it and opens it again at once, so the scan
            // stays in step without a special case.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        // The character before must not belong to a name, and wordAt checks the one after, so
        // neither DATE_FROM nor FROM_DATE ends the list.
        const bool wordStart = c.isLetter() && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_')));
        if (wordStart) {
            auto wordAt = [&](const QString &word) {
                const int end = i + word.size();
                return sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
                       && (end >= sql.size() || !(sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')));
            };
            if (listStart < 0 && wordAt(QStringLiteral("SELECT"))) {
                listStart = itemStart = i + 6;
                continue;
            }
            if (listStart >= 0 && wordAt(QStringLiteral("FROM"))) {
                items << sql.mid(itemStart, i - itemStart);
                return items;
            }
        }
        if (listStart >= 0 && c == QLatin1Char(',')) {
            items << sql.mid(itemStart, i - itemStart);
            itemStart = i + 1;
        }
    }
    return {};
}

// Field name -> the expression of the select list that gives it, so that a criterion
// on NRO_CONT of "SELECT C.NRO_CONT ... FROM NM_CONTR C, NM_SENRE S" reads
// C.NRO_CONT and is not ambiguous.
QMap<QString, QString> ColumnasDeSeleccion(const QString &sql)
{
    static const QRegularExpression distinct(QStringLiteral("^DISTINCT\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression path(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)$"));
    // Group 1 is the expression and group 2 the alias: "NVL(C.SALDO, 0) VALOR" is stored under
    // VALOR as NVL(C.SALDO, 0). The dot matches line breaks too, since an expression may span
    // lines.
    static const QRegularExpression aliased(QStringLiteral("^(.*\\S)\\s+(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_]*)$"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, QString> columns;
    for (QString item : ElementosDeSeleccion(sql)) {
        // DISTINCT precedes the first item only in the text; left in, it would look like an
        // expression with the column as its alias.
        item = item.trimmed().remove(distinct);
        if (const auto match = path.match(item); match.hasMatch()) {
            columns.insert(match.captured(2).toUpper(), item);
        } else if (const auto alias = aliased.match(item); alias.hasMatch()
                   && alias.captured(2).compare(QLatin1String("END"), Qt::CaseInsensitive) != 0) {
            columns.insert(alias.captured(2).toUpper(), alias.captured(1).trimmed());
        }
    }
    return columns;
}

// "dd/MM/yyyy" as the platform writes it, read by Qt: the platform's m is the month.
QString FormatoQt(const QString &formato)
{
    // In Qt a small m means minutes, so DD/mm/YYYY has to become dd/MM/yyyy before QDate can read
    // a date with it.
    QString qt;
    for (const QChar c : formato) {
        const QChar lower = c.toLower();
        if (lower == QLatin1Char('m'))
            qt += QLatin1Char('M');
        else if (lower == QLatin1Char('d') || lower == QLatin1Char('y'))
            qt += lower;
        else
            qt += c;
    }
    return qt;
}

[[noreturn]] void ValorInvalido(const QString &texto, const TField &field)
{
    throw Exception(QStringLiteral("El valor [%1] no es válido para el campo %2.").arg(texto, field.DisplayLabel()));
}

} // namespace

// Hears the bound data set going, so that the button never reaches a freed one.
class TVNDBQbe::TEnlace : public TDataLink
{
public:
    explicit TEnlace(TVNDBQbe &qbe) : FQbe(qbe) {}
    // Unbinding calls RemoveDataLink on the data set from inside this notification, so it has to
    // arrive while the data set can still take that call.
    void DataSetDestroyed(TDataSet *) override { FQbe.SetDataset(nullptr); }

private:
    TVNDBQbe &FQbe;
};

TVNDBQbe::TVNDBQbe(TComponent *owner)
    : TSpeedButton(owner)
    , FEnlace(std::make_unique<TEnlace>(*this))
{
    SetCaption(QStringLiteral("Query"));
    SetHint(QStringLiteral("Query By Example"));
}

TVNDBQbe::~TVNDBQbe()
{
    // The link is a member and is freed right after this body, so the data set must let go of it
    // first.
    if (FDataset)
        FDataset->RemoveDataLink(FEnlace.get());
}

QString TVNDBQbe::NombreVentana()
{
    return QStringLiteral("VNDBQbeCriterios");
}

void TVNDBQbe::SetDataset(SClientDataSet *dataSet)
{
    if (FDataset && FDataset != dataSet)
        FDataset->RemoveDataLink(FEnlace.get());
    FDataset = dataSet;
    if (FDataset)
        FDataset->AddDataLink(FEnlace.get());
    // The command text is taken as it stands. Bind before any query has run, or a condition
    // appended earlier becomes part of the base.
    FSQLBase = dataSet ? dataSet->CommandText() : QString();
    FColumnas = ColumnasDeSeleccion(FSQLBase);
    FCriterios.clear();
    FCondicion.clear();
}

void TVNDBQbe::CheckDataset() const
{
    if (!FDataset)
        throw Exception(QStringLiteral("La consulta no tiene un conjunto de datos asignado."));
}

void TVNDBQbe::Vquery(const QString &condicion)
{
    CheckDataset();
    Abrir(condicion, TParams());
}

void TVNDBQbe::Inicializar(bool pBoAbrir)
{
    FCriterios.clear();
    FCondicion.clear();
    if (pBoAbrir)
        Vquery(QString());
}

void TVNDBQbe::AbrirEstructura()
{
    // Neither condition is ever true, so the server returns the columns without rows. The leading
    // word must fit the base: Tag 1 continues a WHERE that is already there, other values start
    // one.
    Vquery(Tag() == 1 ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));
}

void TVNDBQbe::Click()
{
    CheckDataset();
    // The window makes its edits from the fields, which need an open data set. An error here
    // leaves Click, as it lies outside the retry loop.
    if (!FDataset->Active())
        AbrirEstructura();
    // Edits go to a copy, so a rejected value comes back in the next round while FCriterios still
    // holds the last accepted set.
    QMap<QString, QString> criterios = FCriterios;
    while (PedirCriterios(criterios)) {
        try {
            AplicarCriterios(criterios);
            break;
        } catch (const Exception &error) {
            Application->MessageBox(error.Message(), Application->Title(), MB_OK | MB_ICONWARNING);
        }
    }
    // Reached after a cancelled window as well as after an applied query, so the inherited click
    // runs in both cases.
    TSpeedButton::Click();
}

bool TVNDBQbe::PedirCriterios(QMap<QString, QString> &criterios) const
{
    QDialog ventana(Widget()->window());
    ventana.setObjectName(NombreVentana());
    ventana.setWindowTitle(QStringLiteral("Query By Example"));
    auto *contenido = new QWidget;
    auto *campos = new QFormLayout(contenido);
    QList<QLineEdit *> edits;
    for (int i = 0; i < FDataset->FieldCount(); ++i) {
        const TField *field = FDataset->Fields(i);
        if (field->IsBlob())
            continue;
        // Keys are upper case here and in FCriterios, which is how the earlier text finds its
        // edit.
        auto *edit = new QLineEdit(criterios.value(field->FieldName().toUpper()));
        // The object name carries the field name back to the loop that reads the edits after
        // acceptance.
        edit->setObjectName(field->FieldName().toUpper());
        campos->addRow(field->DisplayLabel(), edit);
        edits << edit;
    }
    auto *desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setWidget(contenido);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(botones, &QDialogButtonBox::accepted, &ventana, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &ventana, &QDialog::reject);
    auto *layout = new QVBoxLayout(&ventana);
    layout->addWidget(desplazable);
    layout->addWidget(botones);

    // The caller's map is untouched up to this point, so leaving without OK keeps it as it was.
    if (Application->DialogService().ExecModal(ventana) != mrOk)
        return false;
    criterios.clear();
    for (const QLineEdit *edit : edits) {
        if (!edit->text().trimmed().isEmpty())
            criterios.insert(edit->objectName(), edit->text());
    }
    return true;
}

void TVNDBQbe::AplicarCriterios(const QMap<QString, QString> &criterios)
{
    CheckDataset();
    if (!FDataset->Active())
        AbrirEstructura();
    // The whole condition is built before the query is touched, so a value that does not fit
    // throws while the accepted criteria are still the old ones.
    const TCondicion condicion = ConstruirCondicion(criterios);
    if (FRefrescar)
        Abrir(condicion.Texto, condicion.Parametros);
    // Recorded only after Abrir has returned, so a failed open keeps the previous criteria. With
    // FRefrescar off they are recorded without running a query.
    FCriterios.clear();
    for (auto it = criterios.begin(); it != criterios.end(); ++it) {
        if (!it.value().trimmed().isEmpty())
            FCriterios.insert(it.key().toUpper(), it.value());
    }
    FCondicion = condicion.Texto;
}

TVNDBQbe::TCondicion TVNDBQbe::ConstruirCondicion(const QMap<QString, QString> &criterios) const
{
    TCondicion condicion;
    // The map is sorted by field name, which fixes the order of conditions and parameter numbers.
    // A date in FECHA and a text in NOMBRE, with Tag 0 and whole-text search, give " WHERE (FECHA
    // >= :QBE_1 AND FECHA < :QBE_2) AND (NOMBRE = :QBE_3)".
    for (auto it = criterios.begin(); it != criterios.end(); ++it) {
        const QString texto = it.value().trimmed();
        if (texto.isEmpty())
            continue;
        const TField *field = FDataset->FindField(it.key());
        if (!field)
            throw Exception(QStringLiteral("El campo %1 no existe en la consulta.").arg(it.key()));
        AgregarCriterio(condicion, *field, texto);
    }
    // No criteria leave the text empty, without a dangling WHERE, and the base then runs as it is.
    if (!condicion.Texto.isEmpty())
        condicion.Texto.prepend(Tag() == 1 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE "));
    return condicion;
}

void TVNDBQbe::AgregarCriterio(TCondicion &condicion, const TField &field, const QString &texto) const
{
    const QString columna = ExpresionDeColumna(field.FieldName());
    // Numbered from the parameters made so far rather than from the criteria, because a date takes
    // two.
    const QString nombre = PrefijoParametro + QString::number(condicion.Parametros.Count() + 1);
    QString parte;
    switch (FieldFamily(field.DataType())) {
    case TFieldFamily::Text: {
        // Only the typed value is put in capitals; the column is compared as stored. With partial
        // search as well, "ana" is sent as ANA%.
        const QString valor = FSQLUpperCase ? texto.toUpper() : texto;
        if (FBusquedaParcial) {
            parte = QStringLiteral("%1 LIKE :%2").arg(columna, nombre);
            condicion.Parametros.CreateParam(ftString, nombre, ptInput).SetAsString(valor + QLatin1Char('%'));
        } else {
            parte = QStringLiteral("%1 = :%2").arg(columna, nombre);
            condicion.Parametros.CreateParam(ftString, nombre, ptInput).SetAsString(valor);
        }
        break;
    }
    case TFieldFamily::Integer: {
        qint64 valor = 0;
        if (!TryStrToInt64(texto, valor))
            ValorInvalido(texto, field);
        parte = QStringLiteral("%1 = :%2").arg(columna, nombre);
        condicion.Parametros.CreateParam(ftLargeint, nombre, ptInput).SetValue(Variant(valor));
        break;
    }
    case TFieldFamily::Float: {
        double valor = 0;
        if (!TryStrToFloat(texto, valor))
            ValorInvalido(texto, field);
        parte = QStringLiteral("%1 = :%2").arg(columna, nombre);
        condicion.Parametros.CreateParam(ftFloat, nombre, ptInput).SetAsFloat(valor);
        break;
    }
    case TFieldFamily::Boolean: {
        const QString valor = texto.toUpper();
        // Compared after toUpper, so "si" counts as true and "no" as false; a text in neither list
        // is rejected rather than read as false.
        const bool verdadero = valor == QLatin1String("S") || valor == QLatin1String("SI") || valor == QLatin1String("1");
        const bool falso = valor == QLatin1String("N") || valor == QLatin1String("NO") || valor == QLatin1String("0");
        if (!verdadero && !falso)
            ValorInvalido(texto, field);
        parte = QStringLiteral("%1 = :%2").arg(columna, nombre);
        condicion.Parametros.CreateParam(ftBoolean, nombre, ptInput).SetAsBoolean(verdadero);
        break;
    }
    case TFieldFamily::DateTime: {
        // A blank FFormatoFecha falls back to the process-wide short date format.
        const QDate fecha = QDate::fromString(texto, FormatoQt(FFormatoFecha.trimmed().isEmpty()
                                                                    ? FormatSettings.ShortDateFormat
                                                                    : FFormatoFecha));
        if (!fecha.isValid())
            ValorInvalido(texto, field);
        // The whole day, whatever time of day the column holds.
        const QString hasta = PrefijoParametro + QString::number(condicion.Parametros.Count() + 2);
        // The upper bound is excluded: 31/01/2024 covers from midnight on 31 January up to, but
        // not including, midnight on 1 February.
        parte = QStringLiteral("%1 >= :%2 AND %1 < :%3").arg(columna, nombre, hasta);
        condicion.Parametros.CreateParam(ftDateTime, nombre, ptInput).SetAsDateTime(DateTimeFromQDate(fecha));
        condicion.Parametros.CreateParam(ftDateTime, hasta, ptInput).SetAsDateTime(DateTimeFromQDate(fecha.addDays(1)));
        break;
    }
    default:
        throw Exception(QStringLiteral("El campo %1 no admite criterios.").arg(field.DisplayLabel()));
    }
    if (!condicion.Texto.isEmpty())
        condicion.Texto += QStringLiteral(" AND ");
    // The parentheses keep the two comparisons of a date together as one criterion.
    condicion.Texto += QLatin1Char('(') + parte + QLatin1Char(')');
}

QString TVNDBQbe::ExpresionDeColumna(const QString &fieldName) const
{
    // The keys were stored in upper case, so the lookup ignores the case of the field name.
    const auto found = FColumnas.constFind(fieldName.toUpper());
    if (found != FColumnas.constEnd())
        return found.value();
    // A name the select list does not spell out (a "*" list) stands for itself, but
    // only when it is a plain column name: it goes into the statement's text.
    if (!EsIdentificador(fieldName))
        throw Exception(QStringLiteral("El campo %1 no admite criterios.").arg(fieldName));
    return fieldName;
}

void TVNDBQbe::Abrir(const QString &condicion, const TParams &extra)
{
    // The data set's own parameters stay; those of earlier criteria go.
    TParams parametros;
    // A reference to the live list, so what is to stay must be copied out before the assignment
    // further down replaces it.
    const TParams &actuales = FDataset->Params();
    for (int i = 0; i < actuales.Count(); ++i) {
        const TParam &param = actuales.Items(i);
        if (!param.Name().startsWith(PrefijoParametro, Qt::CaseInsensitive))
            parametros.CreateParam(param.DataType(), param.Name(), param.ParamType()).SetValue(param.Value());
    }
    for (int i = 0; i < extra.Count(); ++i) {
        const TParam &param = extra.Items(i);
        parametros.CreateParam(param.DataType(), param.Name(), param.ParamType()).SetValue(param.Value());
    }
    FDataset->Close();
    // Built from the base each time, so conditions of successive queries replace one another
    // instead of piling up.
    FDataset->SetCommandText(FSQLBase + condicion);
    FDataset->Params() = parametros;
    FDataset->Open();
}
