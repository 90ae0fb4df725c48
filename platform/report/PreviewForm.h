#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class TfrxReport;

// The modal preview of a prepared report. The pages cannot be edited; the user pages
// through them, zooms, searches their text, changes the page set-up (which prepares
// the report again), prints on the default printer or saves them as a PDF file.
class PLATFORM_API TfrxPreviewForm : public QDialog
{
    Q_OBJECT

public:
    explicit TfrxPreviewForm(TfrxReport &report, QWidget *parent = nullptr);
    ~TfrxPreviewForm() override;

    int PageCount() const;
    int CurrentPage() const; // 1 for the first page
    void GoToPage(int page);
    double ZoomFactor() const;

    // Shows the next page, from the current one on and wrapping round, whose text
    // holds the text; false (and the page left as it was) when none does.
    bool Find(const QString &text);

    QAction *PrintAction() const { return FPrintAction; }
    QAction *ExportAction() const { return FExportAction; }
    QAction *PageSetupAction() const { return FPageSetupAction; }

private:
    void BuildToolBar();
    void PaintPages(QPrinter *printer);
    void PrintReport();
    void ExportToPdf();
    void PageSetup();
    void FindNext();
    void ShowZoom100();
    void UpdatePageLabel();
    int ExecModal(QDialog &dialog);
    void ShowMessage(const QString &text);

    // Less room than this inside the margins is no page to print on.
    static constexpr double MinimumRoomMm = 20;

    TfrxReport &FReport;
    std::unique_ptr<QPrinter> FPrinter;
    QPrintPreviewWidget *FView = nullptr;
    QLabel *FPageLabel = nullptr;
    QLabel *FStatusLabel = nullptr;
    QLineEdit *FFindEdit = nullptr;
    QAction *FPrintAction = nullptr;
    QAction *FExportAction = nullptr;
    QAction *FPageSetupAction = nullptr;
    QString FLastFound;
    int FLastFoundPage = 0;
};
