/*
 * Holds the data sets and variables a report's expressions may use, and passes its prepared pages
 * on to the preview, a PDF file or a printer. ShowReport and PrepareToPdf prepare first and then
 * show or export. ShowPreparedReport, ExportToPdf and Print work on what FPrepared holds at that
 * moment, so the pages must be prepared or loaded before them.
 */
#include "platform/report/Report.h"

#include "platform/report/PreviewForm.h"
#include "platform/report/ReportEngine.h"
#include "platform/vcl/Forms.h"

#include <QPrinter>
#include <algorithm>

TfrxReport::TfrxReport()
    : FPage(std::make_unique<TfrxReportPage>(QStringLiteral("Page1")))
{
}

TfrxReport::~TfrxReport() = default;

void TfrxReport::AddDataSet(TfrxDataSet *dataSet)
{
    if (dataSet && std::find(FDataSets.begin(), FDataSets.end(), dataSet) == FDataSets.end())
        FDataSets.push_back(dataSet);
}

void TfrxReport::RemoveDataSet(TfrxDataSet *dataSet)
{
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), dataSet), FDataSets.end());
}

void TfrxReport::SetVariable(const QString &name, const QVariant &value)
{
    FVariables.insert(name.toUpper(), value);
}

bool TfrxReport::HasVariable(const QString &name) const
{
    return FVariables.contains(name.toUpper());
}

QVariant TfrxReport::Variable(const QString &name) const
{
    return FVariables.value(name.toUpper());
}

void TfrxReport::PrepareReport()
{
    // The engine fills a local set of pages, so an exception from Run leaves before FPrepared is
    // touched.
    TfrxPreparedPages pages;
    TfrxReportEngine(*this, pages).Run();
    FPrepared = std::move(pages);
}

void TfrxReport::ShowReport()
{
    PrepareReport();
    ShowPreparedReport();
}

void TfrxReport::ShowPreparedReport()
{
    TfrxPreviewForm preview(*this);
    if (Application)
        Application->DialogService().ExecModal(preview);
    else
        preview.exec();
}

void TfrxReport::ExportToPdf(const QString &path) const
{
    FPrepared.ExportToPdf(path, FTitle);
}

void TfrxReport::PrepareToPdf(const QString &path)
{
    PrepareReport();
    ExportToPdf(path);
}

void TfrxReport::Print(QPrinter &printer) const
{
    // Item positions already include the page margins, so the origin must be the corner of the
    // paper. The scale is dots per millimetre: 254 dots per inch give 10.
    printer.setFullPage(true);
    FPrepared.Print(printer, printer.resolution() / ReportUnits::MmPerInch);
}
