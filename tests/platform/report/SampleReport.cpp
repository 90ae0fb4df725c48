/*
 * Builds a small report once, in the constructor, and renders it on request through PrepareToPdf.
 * The report is given the addresses of the data sets held beside it, so rows must be appended
 * before the PDF is prepared. Memo texts reach their data by name: the bracketed expressions quote
 * the sets, fields and variables registered at the top of the constructor, and a renamed one has
 * to change in both places.
 */
#include "SampleReport.h"

namespace {

const QString Arial = QStringLiteral("Arial");
// 233 * 65536 + 233 * 256 + 233 = 15329769. With three equal channels the number reads the same
// whichever of red and blue comes first.
constexpr int LightGrey = 15329769; // red 233, green 233, blue 233

// Returns the memo that the band holds, so a caller can chain one more setting or keep its
// address. Bounds are left, top, width and height, counted from the band's own corner.
TfrxMemoView &AddText(TfrxBand &band, const QString &name, const QString &text, QRectF bounds,
                      double pointSize, bool bold)
{
    TfrxMemoView &memo = band.AddMemo(name);
    memo.SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    memo.SetText(text);
    memo.SetFont(Arial, pointSize, bold);
    return memo;
}

void AddDataBand(TfrxReportPage &page, const QString &name, TfrxDataSet &dataSet)
{
    TfrxBand &band = page.AddBand(TfrxBandKind::MasterData, name);
    band.SetHeight(6);
    band.SetStretched(true);
    band.SetAllowSplit(true);
    band.SetDataSet(&dataSet);
    TfrxMemoView &memo = band.AddMemo(name + QStringLiteral("Text"));
    memo.SetBounds(0, 1, 195.9, 5);
    // For a set whose user name is CdsRptErrores this gives [CdsRptErrores."TXT_ERRO"], so a set
    // passed here needs a TXT_ERRO field.
    memo.SetText(QStringLiteral("[%1.\"TXT_ERRO\"]").arg(dataSet.UserName()));
    memo.SetAllowHTMLTags(true);
    memo.SetStretchMode(TfrxStretchMode::smActualHeight);
    memo.SetHighlight({QStringLiteral("(<LINE> MOD 2)<>0"), LightGrey});
}

} // namespace

SampleReport::SampleReport()
{
    // Values follow the field order of Company: name, tax number, picture. The picture is left
    // empty.
    Company.AppendRow({QStringLiteral("Compañía de Prueba S.A."), QStringLiteral("900123456-7"), QByteArray()});
    Report.AddDataSet(&List);
    Report.AddDataSet(&Log);
    Report.AddDataSet(&Company);
    Report.SetVariable(QStringLiteral("gStTituloReporte"));
    Report.SetVariable(QStringLiteral("gStRptDefinicion"));
    Report.SetVariable(QStringLiteral("gStNomProg"), QStringLiteral("VReinpay"));
    Report.SetVariable(QStringLiteral("gStCodUsua"), QStringLiteral("ADMIN"));

    TfrxReportPage &page = Report.Page();
    TfrxBand &header = page.AddBand(TfrxBandKind::PageHeader, QStringLiteral("PageHeader1"));
    header.SetHeight(25);
    header.SetStretched(true);
    Logo = &header.AddPicture(QStringLiteral("Picture1"));
    Logo->SetBounds(0, 0, 40, 25);
    Logo->SetCenter(true);
    Logo->SetDataField(QStringLiteral("QryGnEmpre"), QStringLiteral("BMP_REPO"));
    CompanyName = &AddText(header, QStringLiteral("Memo1"), QStringLiteral("[QryGnEmpre.\"NOM_EMPR\"]"), {40, 3, 120, 5}, 10, true);
    CompanyName->SetStretchMode(TfrxStretchMode::smActualHeight);
    // The top of 8 is where the name above ends (3 + 5), so a name that grows to a second line
    // overlaps this memo and pushes it down. The title at 12 and the definition at 16 are stacked
    // the same way.
    Nit = &AddText(header, QStringLiteral("Memo2"), QStringLiteral("NIT: [QryGnEmpre.\"NIT_EMPR\"]"), {110, 8, 50, 4}, 8, true);
    Nit->SetShiftMode(TfrxShiftMode::shWhenOverlapped);
    Title = &AddText(header, QStringLiteral("Memo3"), QStringLiteral("[gStTituloReporte]"), {40, 12, 120, 4}, 8, true);
    Title->SetStretchMode(TfrxStretchMode::smActualHeight);
    Title->SetShiftMode(TfrxShiftMode::shWhenOverlapped);
    TfrxMemoView &definition = AddText(header, QStringLiteral("Memo4"), QStringLiteral("[gStRptDefinicion]"), {40, 16, 120, 4}, 8, true);
    definition.SetStretchMode(TfrxStretchMode::smActualHeight);
    definition.SetShiftMode(TfrxShiftMode::shWhenOverlapped);
    // This column starts at 170, right of the 160 where the name and title end, so their growth
    // does not run into it.
    PageNumber = &AddText(header, QStringLiteral("Memo5"), QStringLiteral("Página: [Page#]"), {170, 8, 26, 4}, 6, true);
    PageNumber->SetVAlign(Qt::AlignVCenter);
    AddText(header, QStringLiteral("Memo6"), QStringLiteral("Fecha: [Date]"), {170, 12, 26, 4}, 6, true).SetVAlign(Qt::AlignVCenter);
    AddText(header, QStringLiteral("Memo7"), QStringLiteral("Hora: [Time]"), {170, 16, 26, 4}, 6, true).SetVAlign(Qt::AlignVCenter);

    AddDataBand(page, QStringLiteral("MasterData1"), List);
    AddDataBand(page, QStringLiteral("MasterData2"), Log);

    TfrxBand &footer = page.AddBand(TfrxBandKind::PageFooter, QStringLiteral("PageFooter1"));
    footer.SetHeight(4);
    AddText(footer, QStringLiteral("Memo8"), QStringLiteral("Varnel: [gStNomProg]"), {0, 0, 40, 4}, 8, false).SetHAlign(Qt::AlignRight);
    AddText(footer, QStringLiteral("Memo9"), QStringLiteral("Usuario: [gStCodUsua]"), {60, 0, 50, 4}, 8, false);
    AddText(footer, QStringLiteral("Memo10"), QStringLiteral("Varnel by Marbeth"), {110, 0, 50, 4}, 8, false);
    TfrxMemoView &maker = AddText(footer, QStringLiteral("Memo11"), QStringLiteral("Varnel Ltda."), {160, 0, 36, 4}, 8, false);
    // AddText passes only three font arguments; setting the fourth means repeating the name and
    // size.
    maker.SetFont(Arial, 8, false, true);
}

// The folder is a QTemporaryDir member, so the file vanishes with this object and must be read
// before then. A repeated name yields the same path.
QString SampleReport::PrepareToPdf(const QString &name)
{
    const QString path = Folder.filePath(name);
    Report.PrepareToPdf(path);
    return path;
}
