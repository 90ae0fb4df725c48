// The error report of the general library: the in-memory list's lines, then the
// server's log rows of the company and session, under the company's header.

#include "library/UGnLibre.h"

#include "platform/data/Param.h"
#include "platform/data/SClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/rtl/IniFiles.h"

namespace {

// The suite's maker, printed at the right end of the footer. Each installation may
// name it in the suite's text settings.
const QString TextosIni = QStringLiteral("C:\\VARNEL\\VERSION\\Textos.ini");
const QString SeccionReportes = QStringLiteral("Reportes");
const QString ClaveFabricante = QStringLiteral("Fabricante");
const QString FabricanteVarnel = QStringLiteral("Varnel Ltda.");

const QString Arial = QStringLiteral("Arial");
constexpr int GrisClaro = 15329769; // red 233, green 233, blue 233

QString FabricanteSuite()
{
    return TIniFile(TextosIni).ReadString(SeccionReportes, ClaveFabricante, FabricanteVarnel);
}

struct Caja
{
    double left;
    double top;
    double width;
    double height;
};

TfrxMemoView &Texto(TfrxBand &band, const QString &name, const QString &text, Caja caja, double puntos,
                    bool negrita, bool cursiva = false)
{
    TfrxMemoView &memo = band.AddMemo(name);
    memo.SetBounds(caja.left, caja.top, caja.width, caja.height);
    memo.SetText(text);
    memo.SetFont(Arial, puntos, negrita, cursiva);
    return memo;
}

// A text of the header that grows with its text and moves down when a grown text
// above comes to overlap it.
void Creciente(TfrxMemoView &memo)
{
    memo.SetStretchMode(TfrxStretchMode::smActualHeight);
    memo.SetShiftMode(TfrxShiftMode::shWhenOverlapped);
}

// One band per row of the adapter: the row's text with its inline tags, odd lines of
// the band shaded.
void BandaDeDatos(TfrxReportPage &page, const QString &banda, const QString &memo, TfrxDataSet *adaptador)
{
    TfrxBand &band = page.AddBand(TfrxBandKind::MasterData, banda);
    band.SetHeight(6);
    band.SetStretched(true);
    band.SetAllowSplit(true);
    band.SetDataSet(adaptador);
    TfrxMemoView &texto = band.AddMemo(memo);
    texto.SetBounds(0, 1, 195.9, 5);
    texto.SetText(QStringLiteral("[%1.\"TXT_ERRO\"]").arg(adaptador->UserName()));
    texto.SetAllowHTMLTags(true);
    texto.SetStretchMode(TfrxStretchMode::smActualHeight);
    texto.SetHighlight({QStringLiteral("(<LINE> MOD 2)<>0"), GrisClaro});
}

// Logo, company name and tax number, title and definition; page, date and time of
// preparing at the right.
void Encabezado(TfrxReportPage &page, const QString &empresa)
{
    TfrxBand &header = page.AddBand(TfrxBandKind::PageHeader, QStringLiteral("PageHeader1"));
    header.SetHeight(25);
    header.SetStretched(true);
    TfrxPictureView &logo = header.AddPicture(QStringLiteral("Picture1"));
    logo.SetBounds(0, 0, 40, 25);
    logo.SetCenter(true);
    logo.SetDataField(empresa, QStringLiteral("BMP_REPO"));
    Texto(header, QStringLiteral("Memo1"), QStringLiteral("[%1.\"NOM_EMPR\"]").arg(empresa), {40, 3, 120, 5}, 10, true)
        .SetStretchMode(TfrxStretchMode::smActualHeight);
    Texto(header, QStringLiteral("Memo2"), QStringLiteral("NIT: [%1.\"NIT_EMPR\"]").arg(empresa), {110, 8, 50, 4}, 8, true)
        .SetShiftMode(TfrxShiftMode::shWhenOverlapped);
    Creciente(Texto(header, QStringLiteral("Memo3"), QStringLiteral("[gStTituloReporte]"), {40, 12, 120, 4}, 8, true));
    Creciente(Texto(header, QStringLiteral("Memo4"), QStringLiteral("[gStRptDefinicion]"), {40, 16, 120, 4}, 8, true));
    const struct
    {
        const char *name;
        const char *text;
        double top;
    } margen[] = {{"Memo5", "Página: [Page#]", 8}, {"Memo6", "Fecha: [Date]", 12}, {"Memo7", "Hora: [Time]", 16}};
    for (const auto &m : margen)
        Texto(header, QString::fromLatin1(m.name), QString::fromUtf8(m.text), {170, m.top, 26, 4}, 6, true)
            .SetVAlign(Qt::AlignVCenter);
}

void Pie(TfrxReportPage &page)
{
    TfrxBand &footer = page.AddBand(TfrxBandKind::PageFooter, QStringLiteral("PageFooter1"));
    footer.SetHeight(4);
    Texto(footer, QStringLiteral("Memo10"), QStringLiteral("Varnel: [gStNomProg]"), {0, 0, 40, 4}, 8, false)
        .SetHAlign(Qt::AlignRight);
    Texto(footer, QStringLiteral("Memo11"), QStringLiteral("Usuario: [gStCodUsua]"), {60, 0, 50, 4}, 8, false);
    Texto(footer, QStringLiteral("Memo12"), QStringLiteral("Varnel by Marbeth"), {110, 0, 50, 4}, 8, false);
    Texto(footer, QStringLiteral("Memo13"), QStringLiteral("[gStFabricante]"), {160, 0, 36, 4}, 8, false, true);
}

} // namespace

void TDtmGnLibre::GenerarRptError(qint32 pInSessionID, SClientDataSet *pQryGnEmpre, [[maybe_unused]] bool pBoCliente)
{
    DisenarRptErrores();

    // 1. The header reads the caller's company row.
    frxDtsGnEmpre->SetDataSet(pQryGnEmpre);

    // 2. The log rows come from the same server as the company row.
    QryGnDloge->SetRemoteServer(pQryGnEmpre ? pQryGnEmpre->RemoteServer() : nullptr);

    // 3. Read them as they stand now; every program's rows of the session.
    QryGnDloge->Close();
    QryGnDloge->Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge->Params().ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(pInSessionID);
    QryGnDloge->Params().ParamByName(QStringLiteral("PST_COD_PROG")).Clear();
    QryGnDloge->Open();

    // 4. Pages prepared before are discarded; the preview is modal.
    RptErrores->ShowReport();
}

void TDtmGnLibre::RptErroresGetValue(const QString &VarName, QVariant &Value) const
{
    if (VarName == QLatin1String("gStCodUsua"))
        Value = gStCodUsua;
    else if (VarName == QLatin1String("gStNomProg"))
        Value = gStCodProg;
    else if (VarName == QLatin1String("gStTituloReporte"))
        Value = gStTituloRpt == QLatin1String(" ") ? QStringLiteral("Reporte Errores") : gStTituloRpt;
    else if (VarName == QLatin1String("gStRptDefinicion"))
        Value = gStRptDefinicion;
}

// The template of RptErrores: Letter, portrait, 10 mm margins (bands 195.9 mm wide).
// It is laid out once, when the data module is built; the maker's name is read anew at
// every report.
void TDtmGnLibre::DisenarRptErrores()
{
    TfrxReportPage &page = RptErrores->Page();
    if (!page.PageHeader()) {
        RptErrores->SetOnGetValue(
            [this](const QString &name, QVariant &value) { RptErroresGetValue(name, value); });
        // Declared as the template declares them; those the callback does not answer
        // print empty, and nothing prints gStDateFormat or gSmCodEmpr.
        for (const char *variable : {"gStCodUsua", "gStDateFormat", "gStNomProg", "gStRptDefinicion",
                                     "gStTituloReporte", "gSmCodEmpr"})
            RptErrores->SetVariable(QString::fromLatin1(variable));

        page.SetPaperSize(215.9, 279.4);
        page.SetOrientation(QPageLayout::Portrait);
        page.SetMargins(QMarginsF(10, 10, 10, 10));
        Encabezado(page, frxDtsGnEmpre->UserName());
        BandaDeDatos(page, QStringLiteral("MasterData1"), QStringLiteral("Memo8"), frxDtsErrorres);
        BandaDeDatos(page, QStringLiteral("MasterData2"), QStringLiteral("Memo9"), frxDtsGnDloge);
        Pie(page);
    }
    // The maker's name comes in as a value, so that no character of the setting is
    // ever read as an expression of the report.
    RptErrores->SetVariable(QStringLiteral("gStFabricante"), FabricanteSuite());
}
