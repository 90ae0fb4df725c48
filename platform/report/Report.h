#pragma once

#include "platform/report/PreparedPages.h"
#include "platform/report/ReportPage.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class TfrxDataSet;

// A report: one page design, the data sets its expressions may name, its variables
// and the value callback, and the pages it prepared last. Prepared pages can be
// previewed, printed or written to PDF.
class PLATFORM_API TfrxReport
{
public:
    // Called with the name of each variable or field an expression uses; a value left
    // untouched (invalid) lets the engine answer it itself: a data set's field
    // ("CdsRptErrores."TXT_ERRO""), Page / Page#, Line / Line#, Date, Time, or the
    // report's own variable.
    using TGetValueEvent = std::function<void(const QString &name, QVariant &value)>;

    TfrxReport();
    ~TfrxReport();

    TfrxReport(const TfrxReport &) = delete;
    TfrxReport &operator=(const TfrxReport &) = delete;

    TfrxReportPage &Page() { return *FPage; }
    const TfrxReportPage &Page() const { return *FPage; }

    // The report does not own the adapters; they must outlive its preparing.
    void AddDataSet(TfrxDataSet *dataSet);
    void RemoveDataSet(TfrxDataSet *dataSet);
    const std::vector<TfrxDataSet *> &DataSets() const { return FDataSets; }

    // Declared variables; one without a value prints empty.
    void SetVariable(const QString &name, const QVariant &value = QString());
    bool HasVariable(const QString &name) const;
    QVariant Variable(const QString &name) const;

    const TGetValueEvent &OnGetValue() const { return FOnGetValue; }
    void SetOnGetValue(TGetValueEvent handler) { FOnGetValue = std::move(handler); }

    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &title) { FTitle = title; }

    // Prepares the pages anew, discarding those prepared before. Should preparing fail
    // the error goes on to the caller and the pages prepared before stay as they were.
    void PrepareReport();
    const TfrxPreparedPages &PreparedPages() const { return FPrepared; }
    // The pages to show, replaced as a whole by pages loaded from a file.
    TfrxPreparedPages &PreparedPages() { return FPrepared; }
    int PreparedPageCount() const { return FPrepared.Count(); }

    // Prepares the report and shows it in the modal preview; returns when it closes.
    void ShowReport();
    // Shows the pages prepared last in the modal preview.
    void ShowPreparedReport();

    void ExportToPdf(const QString &path) const;
    // Prepares the report and writes it to a PDF file, with no window at all.
    void PrepareToPdf(const QString &path);
    // Prints the prepared pages on the printer as it is set up.
    void Print(QPrinter &printer) const;

private:
    std::unique_ptr<TfrxReportPage> FPage;
    std::vector<TfrxDataSet *> FDataSets;
    QMap<QString, QVariant> FVariables; // keys in upper case: names ignore letter case
    TGetValueEvent FOnGetValue;
    QString FTitle;
    TfrxPreparedPages FPrepared;
};
