#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QFileDialog;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TfrxReport;
struct TfrxPdfSettings;

// The modal preview of a prepared report. It opens at 100 % on the top of the first
// page, and every way of paging leads to the top of the page it names. The prepared
// pages cannot be edited (the edit button is there, disabled). The buttons, all in
// sight at the window's default size: print on the default printer, load and save
// the prepared pages (the engine's own file, see PreparedPagesFile.cpp), export to
// PDF with its settings asked first, quick export to PDF with the settings of the PDF
// export component, page set-up (which prepares the report again), edit, the outline
// pane, zoom, the page navigator, find and close.
class PLATFORM_API TfrxPreviewForm : public QDialog
{
    Q_OBJECT

public:
    explicit TfrxPreviewForm(TfrxReport &report, QWidget *parent = nullptr);
    ~TfrxPreviewForm() override;

    // The report whose prepared pages the preview shows.
    TfrxReport &Report() const { return FReport; }

    int PageCount() const;
    int CurrentPage() const; // 1 for the first page
    // Shows the top of the page, kept within the pages.
    void GoToPage(int page);
    double ZoomFactor() const;

    // Shows the next page, from the current one on and wrapping round, whose text
    // holds the text; false (and the page left as it was) when none does.
    bool Find(const QString &text);

    QAction *PrintAction() const { return FPrintAction; }
    QAction *OpenAction() const { return FOpenAction; }
    QAction *SaveAction() const { return FSaveAction; }
    QAction *ExportAction() const { return FExportAction; }
    QAction *QuickExportAction() const { return FQuickExportAction; }
    QAction *PageSetupAction() const { return FPageSetupAction; }
    QAction *EditAction() const { return FEditAction; }
    QAction *OutlineAction() const { return FOutlineAction; }
    QTreeWidget *OutlinePane() const { return FOutline; }
    // The view the pages are shown in.
    QGraphicsView *PageView() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolBar *AddToolBar(const QString &name);
    void BuildFileBar();
    void BuildViewBar();
    void PaintPages(QPrinter *printer);
    void PrintReport();
    void OpenPreparedPages();
    void SavePreparedPages();
    void ExportToPdf();
    void QuickExportToPdf();
    void WritePdfChosenBy(const TfrxPdfSettings &settings);
    void PageSetup();
    void FindNext();
    void ApplyZoom(int choice);
    void ShowPagesAgain();
    void FillOutline();
    void OutlineEntryChosen(QTreeWidgetItem *item);
    void ScrollTo(int page, double topMm);
    void UpdatePageLabel();
    QString ChosenFile(QFileDialog &dialog);
    int ExecModal(QDialog &dialog);
    void ShowMessage(const QString &text);

    // Less room than this inside the margins is no page to print on.
    static constexpr double MinimumRoomMm = 20;

    TfrxReport &FReport;
    std::unique_ptr<QPrinter> FPrinter;
    QSplitter *FSplitter = nullptr;
    QTreeWidget *FOutline = nullptr;
    QPrintPreviewWidget *FView = nullptr;
    QComboBox *FZoom = nullptr;
    QLabel *FPageLabel = nullptr;
    QLabel *FStatusLabel = nullptr;
    QLineEdit *FFindEdit = nullptr;
    QAction *FPrintAction = nullptr;
    QAction *FOpenAction = nullptr;
    QAction *FSaveAction = nullptr;
    QAction *FExportAction = nullptr;
    QAction *FQuickExportAction = nullptr;
    QAction *FPageSetupAction = nullptr;
    QAction *FEditAction = nullptr;
    QAction *FOutlineAction = nullptr;
    QString FLastFound;
    int FLastFoundPage = 0;
};
