// Re-query and SQL helpers of the general library: re-opening a data set only when its
// parameters change, finding a data set by its owner's name, a grid column by its
// field, and the WHERE and ORDER BY of a statement.

#include "library/UGnLibre.h"

#include "platform/data/Params.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SQuery.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Forms.h"

namespace {

bool SinValor(const Variant &pVaValor)
{
    return pVaValor.IsEmpty() || pVaValor.IsNull();
}

// Equal only when there are values, none of them is empty or null, and each equals
// the parameter at its position. A value that cannot be compared raises here, before
// anything is closed.
bool ParametrosIguales(TParams &pParams, const QList<Variant> &pValores)
{
    if (pValores.isEmpty())
        return false;
    for (int i = 0; i < pValores.size(); ++i) {
        const Variant &valor = pValores.at(i);
        if (SinValor(valor) || !(pParams.Items(i).Value() == valor))
            return false;
    }
    return true;
}

// A parameter of a type outside the known ones takes the value by its variant type.
void AsignarPorTipoVariante(TParam &pParam, const Variant &pVaValor)
{
    switch (pVaValor.VarType() & Variant::varTypeMask) {
    case Variant::varSmallint:
        pParam.SetAsSmallInt(qint16(pVaValor.AsInteger()));
        break;
    case Variant::varInteger:
    case Variant::varShortInt:
    case Variant::varByte:
    case Variant::varWord:
    case Variant::varLongWord:
    case Variant::varUInt64:
        pParam.SetAsInteger(pVaValor.AsInteger());
        break;
    case Variant::varSingle:
    case Variant::varDouble:
    case Variant::varCurrency:
        pParam.SetAsFloat(pVaValor.AsDouble());
        break;
    case Variant::varDate:
        pParam.SetAsDateTime(pVaValor.AsDouble());
        break;
    case Variant::varOleStr:
    case Variant::varStrArg:
    case Variant::varUStrArg:
    case Variant::varString:
    case Variant::varUString:
        pParam.SetAsString(pVaValor.AsString());
        break;
    default:
        pParam.SetValue(pVaValor);
        break;
    }
}

// The value converted to the parameter's data type.
void AsignarParametro(TParam &pParam, const Variant &pVaValor)
{
    switch (pParam.DataType()) {
    case ftString:
        pParam.SetAsString(pVaValor.AsString());
        break;
    case ftSmallint:
        pParam.SetAsSmallInt(qint16(pVaValor.AsInteger()));
        break;
    case ftInteger:
    case ftWord:
    case ftLongWord:
    case ftShortint:
    case ftByte:
        pParam.SetAsInteger(pVaValor.AsInteger());
        break;
    case ftFloat:
    case ftCurrency:
    case ftSingle:
        pParam.SetAsFloat(pVaValor.AsDouble());
        break;
    case ftDate:
        pParam.SetAsDate(pVaValor.AsDouble());
        break;
    case ftDateTime:
        pParam.SetAsDateTime(pVaValor.AsDouble());
        break;
    default:
        AsignarPorTipoVariante(pParam, pVaValor);
        break;
    }
}

void ReConsultarDataSet(TDataSet &pDataSet, TParams &pParams, const QList<Variant> &pValores, bool pBoForzar)
{
    // 1. An open data set whose parameters already hold the values is not read again.
    if (pBoForzar || !pDataSet.Active() || !ParametrosIguales(pParams, pValores)) {
        // 2.-3. New values; an empty or null one keeps what the parameter holds.
        pDataSet.Close();
        for (int i = 0; i < pValores.size(); ++i) {
            if (!SinValor(pValores.at(i)))
                AsignarParametro(pParams.Items(i), pValores.at(i));
        }
        // 4. Every input parameter needs a value.
        for (int i = 0; i < pParams.Count(); ++i) {
            const TParam &param = pParams.Items(i);
            if (param.ParamType() == ptInput && param.IsNull())
                throw Exception(Format(QStringLiteral("No se ha asignado el parámetro %d de la consulta %s"),
                                       {i + 1, pDataSet.Name()}));
        }
        // 5. Read with the new values.
        pDataSet.Open();
    }
    // 6. An open data set with rows starts at its first.
    if (pDataSet.Active() && !pDataSet.IsEmpty())
        pDataSet.First();
}

} // namespace

void TDtmGnLibre::ReConsultar(SClientDataSet *pDataSet, const QList<Variant> &pValores)
{
    ReConsultarDataSet(*pDataSet, pDataSet->Params(), pValores, false);
}

void TDtmGnLibre::ReConsultar(SQuery *pQuery, const QList<Variant> &pValores)
{
    ReConsultarDataSet(*pQuery, pQuery->Params(), pValores, false);
}

void TDtmGnLibre::ReConsultar(SClientDataSet *pDataSet, const QList<Variant> &pValores, bool pBoForzar)
{
    ReConsultarDataSet(*pDataSet, pDataSet->Params(), pValores, pBoForzar);
}

void TDtmGnLibre::ReConsultar(SQuery *pQuery, const QList<Variant> &pValores, bool pBoForzar)
{
    ReConsultarDataSet(*pQuery, pQuery->Params(), pValores, pBoForzar);
}

TDataSet *TDtmGnLibre::BuscarDataset(TDataSet *pDataset) const
{
    const TComponent *duenio = pDataset->Owner();
    const QString nombre = duenio ? duenio->Name() : QString();
    if (!nombre.contains(QLatin1Char('_')))
        return pDataset;
    // No application component of that name: there is nothing to search in.
    const TComponent *contenedor = Application ? Application->FindComponent(nombre) : nullptr;
    if (!contenedor)
        return nullptr;
    TComponent *encontrado = contenedor->FindComponent(pDataset->Name());
    if (!encontrado)
        return nullptr;
    auto *dataSet = dynamic_cast<TDataSet *>(encontrado);
    if (!dataSet)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return dataSet;
}

int TDtmGnLibre::NumeroColumna(const TDBGrid *Grilla, const QString &NomCampo) const
{
    const TDBGridColumns &columnas = Grilla->Columns();
    for (int i = 0; i < columnas.Count(); ++i) {
        if (columnas[i]->FieldName() == NomCampo)
            return i;
    }
    // No column shows the field: an index that names no column.
    return -1;
}

QString TDtmGnLibre::SentenciaWhere(const SClientDataSet *pQry) const
{
    const QString texto = pQry->CommandText();
    const QString mayusculas = UpperCase(texto);
    // Positions counted from 0 here; "fin" is the first character left out.
    const qsizetype inicio = mayusculas.indexOf(QLatin1String("WHERE"));
    if (inicio < 0)
        return QString();
    qsizetype fin = texto.size();
    const qsizetype agrupar = mayusculas.indexOf(QLatin1String("GROUP BY"));
    if (agrupar >= 0)
        fin = agrupar;
    // The ORDER BY is tested last, so with both the GROUP BY stays in the clause.
    const qsizetype ordenar = mayusculas.indexOf(QLatin1String("ORDER BY"));
    if (ordenar >= 0)
        fin = ordenar;
    if (fin <= inicio)
        return QString();
    return texto.mid(inicio, fin - inicio);
}

void TDtmGnLibre::VerOrden(SQuery *pQuery, const QString &pStFiltro)
{
    pQuery->Close();
    const QString texto = pQuery->SQL().Text();
    const qsizetype orden = UpperCase(texto).indexOf(QLatin1String("ORDER BY"));
    if (orden >= 0) {
        pQuery->SQL().Clear();
        pQuery->SQL().Add(texto.left(orden));
    }
    if (!Trim(pStFiltro).isEmpty())
        pQuery->SQL().Add(QStringLiteral(" ORDER BY ") + pStFiltro);
    pQuery->Open();
}

qint16 TDtmGnLibre::VersionMSSQL() const
{
    const TIniFile textos(QStringLiteral("c:\\varnel\\version\\textos.ini"));
    const QString version = textos.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65"));
    return qint16(StrToIntDef(version, 65));
}
