// Names of a country and its political divisions, looked up in the data module's own
// data sets or asked of the module's application server.

#include "library/UGnLibre.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/oleauto/CustomRemoteServer.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"

namespace {

const QString NoExiste = QStringLiteral("NO EXISTE");

// Fetched once: a data set already open keeps the rows it has, whatever connection a
// later call brings.
void AbrirUnaVez(SClientDataSet *pDataSet, TCustomRemoteServer *pConexion)
{
    if (pDataSet->Active())
        return;
    pDataSet->SetRemoteServer(pConexion);
    pDataSet->SetProviderName(QStringLiteral("DtsPTemporal"));
    pDataSet->Open();
}

// The name of the first row whose keys hold the codes, or "NO EXISTE"; the data set
// stays on the row found.
QString Nombre(SClientDataSet *pDataSet, const QString &pStLlaves, const Variant &pVaCodigos,
               const QString &pStCampoNombre)
{
    if (!pDataSet->Locate(pStLlaves, pVaCodigos, 0))
        return NoExiste;
    return pDataSet->FieldByName(pStCampoNombre)->AsString();
}

} // namespace

void TDtmGnLibre::LocalQuerys(TCustomRemoteServer *DComConnection, const Variant &Pais, const Variant &Dpto,
                              const Variant &Mpio, const Variant &Loca, QString &NomPais, QString &NomDpto,
                              QString &NomMpio, QString &NomLoca)
{
    // 1. The four lists open, each only once.
    for (SClientDataSet *dataSet : {QryPais, QryDpto, QryMpio, QryLoca})
        AbrirUnaVez(dataSet, DComConnection);

    // 2.-4. The country, department and municipality names.
    const QString nombre = QStringLiteral("nom_mpio");
    NomPais = Nombre(QryPais, QStringLiteral("cod_pais"), Pais, QStringLiteral("nom_pais"));
    NomDpto = Nombre(QryDpto, QStringLiteral("cod_pais;cod_dpto"), Variant::VarArrayOf({Pais, Dpto}), nombre);
    NomMpio = Nombre(QryMpio, QStringLiteral("cod_pais;cod_dpto;cod_mpio"), Variant::VarArrayOf({Pais, Dpto, Mpio}),
                     nombre);

    // 5. No locality (null or 0) has no name.
    NomLoca.clear();
    if (VarIsNull(Loca))
        return;
    const Variant codigos = Variant::VarArrayOf({Pais, Dpto, Mpio, Loca});
    if (QryLoca->Locate(QStringLiteral("cod_pais;cod_dpto;cod_mpio;cod_loca"), codigos, 0))
        NomLoca = QryLoca->FieldByName(nombre)->AsString();
    else if (!(Loca == Variant(0)))
        NomLoca = NoExiste;
}

void TDtmGnLibre::DiviPol(TCustomRemoteServer *pConexion, TDataSet *pDataSet, const QList<Variant> &pCodigos,
                          const QStringList &pCampos)
{
    if (!pConexion)
        throw Exception(QStringLiteral("No hay conexión con el servidor de aplicaciones."));
    // 1. The codes in order, a null one as 0.
    Variant parametros = VarArrayCreate(0, int(pCodigos.size()) - 1, Variant::varVariant);
    for (int i = 0; i < pCodigos.size(); ++i)
        parametros.PutElement(i, VarIsNull(pCodigos.at(i)) ? Variant(0) : pCodigos.at(i));

    // 2.-3. The server looks the names up.
    Variant resultados = VarArrayCreate(0, -1, Variant::varVariant);
    Variant error = Variant(QString());
    pConexion->SetConnected(true);
    const Variant resultado =
        DispInvoke(pConexion->AppServer(), QStringLiteral("DiviPol"),
                   {DispArg::ByRef(parametros), DispArg::ByRef(resultados), DispArg::ByRef(error)});

    // 4. The server's own words, nothing changed.
    if (!(resultado == Variant(0)))
        throw Exception(VarToStr(error));

    // 5. Name i into field i; a short answer fails at the first name it lacks.
    for (int i = 0; i < pCampos.size(); ++i)
        pDataSet->FieldByName(pCampos.at(i))->SetAsString(VarToStr(resultados.GetElement(i)));
}
