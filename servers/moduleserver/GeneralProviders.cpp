#include "servers/moduleserver/GeneralProviders.h"

#include "platform/data/ProviderRegistry.h"
#include "platform/data/SqlProvider.h"

#include <QString>

namespace {

// The log rows of one company and session in the order they were written. The
// program arrives without a value from the error report; then every program's rows of
// the session come back.
const QString LogRows = QStringLiteral(
    "SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO "
    "FROM GN_DLOGE "
    "WHERE COD_EMPR = :PSM_COD_EMPR "
    "AND RMT_LOGP = :PIN_RMT_LOGP "
    "AND (:PST_COD_PROG IS NULL OR UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "
    "ORDER BY RMT_ERRO");

const QString CompanyRow = QStringLiteral(
    "SELECT NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO "
    "FROM GN_EMPRE "
    "WHERE COD_EMPR = :PSMCOD_EMPR");

} // namespace

void GeneralProviders::addTo(TProviderRegistry &registry)
{
    // The lookups and political divisions send their own select; it runs with the
    // client's parameters bound, and the provider answers rows only.
    registry.Add(TSqlProvider(QStringLiteral("DtsPTemporal"), QString(), poAllowCommandText));
    registry.Add(TSqlProvider(QStringLiteral("DtsPGnDloge"), LogRows, 0));
    registry.Add(TSqlProvider(QStringLiteral("DtsPGnEmpre"), CompanyRow, 0));
}
