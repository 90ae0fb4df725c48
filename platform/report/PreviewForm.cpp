#include "platform/report/PreviewForm.h"

#include "platform/report/PageSetupForm.h"
#include "platform/report/Report.h"
#include "platform/report/ReportUnits.h"
#include "platform/vcl/Forms.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QVBoxLayout>

TfrxPreviewForm::TfrxPreviewForm(TfrxReport &report, QWidget *parent)
    : QDialog(parent)
    , FReport(report)
    , FPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    setObjectName(QStringLiteral("frxPreviewForm"));
    setWindowTitle(report.Title().isEmpty() ? QStringLiteral("Vista previa") : report.Title());
    setModal(true);
    resize(900, 700);

    FPrinter->setFullPage(true);
    FPrinter->setPageLayout(report.Page().PageLayout());
    FView = new QPrintPreviewWidget(FPrinter.get(), this);
    FView->setObjectName(QStringLiteral("frxPreview"));
    connect(FView, &QPrintPreviewWidget::paintRequested, this, &TfrxPreviewForm::PaintPages);
    connect(FView, &QPrintPreviewWidget::previewChanged, this, &TfrxPreviewForm::UpdatePageLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    layout->addWidget(FView, 1);
    FStatusLabel = new QLabel(this);
    FStatusLabel->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(FStatusLabel);

    // Pages are drawn now, so that paging and finding work before the window shows.
    FView->updatePreview();
    ShowZoom100();
    UpdatePageLabel();
}

TfrxPreviewForm::~TfrxPreviewForm() = default;

void TfrxPreviewForm::BuildToolBar()
{
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbPreview"));
    layout()->addWidget(toolBar);

    FPrintAction = toolBar->addAction(QStringLiteral("Imprimir"), this, &TfrxPreviewForm::PrintReport);
    FPrintAction->setObjectName(QStringLiteral("actPrint"));
    if (QPrinterInfo::defaultPrinter().isNull()) {
        FPrintAction->setEnabled(false);
        FPrintAction->setToolTip(QStringLiteral("No hay una impresora predeterminada"));
    }
    FExportAction = toolBar->addAction(QStringLiteral("Exportar a PDF..."), this, &TfrxPreviewForm::ExportToPdf);
    FExportAction->setObjectName(QStringLiteral("actExportPdf"));
    FPageSetupAction = toolBar->addAction(QStringLiteral("Configurar página..."), this, &TfrxPreviewForm::PageSetup);
    FPageSetupAction->setObjectName(QStringLiteral("actPageSetup"));
    toolBar->addSeparator();

    toolBar->addAction(QStringLiteral("100 %"), this, &TfrxPreviewForm::ShowZoom100);
    toolBar->addAction(QStringLiteral("Ajustar al ancho"), FView, &QPrintPreviewWidget::fitToWidth);
    toolBar->addAction(QStringLiteral("Página completa"), FView, &QPrintPreviewWidget::fitInView);
    toolBar->addAction(QStringLiteral("Acercar"), FView, [this] { FView->zoomIn(); });
    toolBar->addAction(QStringLiteral("Alejar"), FView, [this] { FView->zoomOut(); });
    toolBar->addSeparator();

    toolBar->addAction(QStringLiteral("|<"), this, [this] { GoToPage(1); });
    toolBar->addAction(QStringLiteral("<"), this, [this] { GoToPage(CurrentPage() - 1); });
    FPageLabel = new QLabel(toolBar);
    FPageLabel->setObjectName(QStringLiteral("lblPage"));
    toolBar->addWidget(FPageLabel);
    toolBar->addAction(QStringLiteral(">"), this, [this] { GoToPage(CurrentPage() + 1); });
    toolBar->addAction(QStringLiteral(">|"), this, [this] { GoToPage(PageCount()); });
    toolBar->addSeparator();

    FFindEdit = new QLineEdit(toolBar);
    FFindEdit->setObjectName(QStringLiteral("edtFind"));
    FFindEdit->setPlaceholderText(QStringLiteral("Buscar texto"));
    FFindEdit->setMaximumWidth(200);
    toolBar->addWidget(FFindEdit);
    connect(FFindEdit, &QLineEdit::returnPressed, this, &TfrxPreviewForm::FindNext);
    toolBar->addAction(QStringLiteral("Buscar"), this, &TfrxPreviewForm::FindNext);
    toolBar->addSeparator();
    toolBar->addAction(QStringLiteral("Cerrar"), this, &QDialog::reject);
}

int TfrxPreviewForm::PageCount() const
{
    return FView->pageCount();
}

int TfrxPreviewForm::CurrentPage() const
{
    return FView->currentPage();
}

void TfrxPreviewForm::GoToPage(int page)
{
    if (PageCount() == 0)
        return;
    FView->setCurrentPage(qBound(1, page, PageCount()));
    UpdatePageLabel();
}

double TfrxPreviewForm::ZoomFactor() const
{
    return FView->zoomFactor();
}

bool TfrxPreviewForm::Find(const QString &text)
{
    // Asking again for the text just found goes on to the following page.
    const bool again = text.compare(FLastFound, Qt::CaseInsensitive) == 0 && FLastFoundPage == CurrentPage();
    const int from = CurrentPage() - 1 + (again ? 1 : 0);
    const int index = FReport.PreparedPages().FindText(text, from);
    if (index < 0) {
        FStatusLabel->setText(QStringLiteral("No se encontró el texto \"%1\"").arg(text));
        return false;
    }
    GoToPage(index + 1);
    FLastFound = text;
    FLastFoundPage = index + 1;
    FStatusLabel->setText(QStringLiteral("\"%1\" en la página %2").arg(text).arg(index + 1));
    return true;
}

void TfrxPreviewForm::PaintPages(QPrinter *printer)
{
    RunHandler([&] {
        FReport.PreparedPages().Print(*printer, printer->resolution() / ReportUnits::MmPerInch);
    });
}

void TfrxPreviewForm::PrintReport()
{
    RunHandler([&] {
        const QPrinterInfo target = QPrinterInfo::defaultPrinter();
        QPrinter printer(target, QPrinter::HighResolution);
        printer.setDocName(FReport.Title());
        FReport.Print(printer);
    });
}

void TfrxPreviewForm::ExportToPdf()
{
    QFileDialog dialog(this, QStringLiteral("Exportar a PDF"), QString(),
                       QStringLiteral("Documentos PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgExportPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    RunHandler([&] {
        FReport.ExportToPdf(path);
        FStatusLabel->setText(QStringLiteral("Informe guardado en %1").arg(path));
    });
}

void TfrxPreviewForm::PageSetup()
{
    TfrxPageSetupForm dialog(FReport.Page().PageLayout(true), this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const QPageLayout chosen = dialog.Layout();
    const QSizeF sheet = chosen.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    if (sheet.width() - margins.left() - margins.right() < MinimumRoomMm
        || sheet.height() - margins.top() - margins.bottom() < MinimumRoomMm) {
        ShowMessage(QStringLiteral("Los márgenes no dejan espacio para el informe"));
        return;
    }
    // The pages are prepared again for the new sheet; should that fail, the design and
    // the pages stay as they were.
    RunHandler([&] {
        const QPageLayout previous = FReport.Page().PageLayout(true);
        FReport.Page().SetPageLayout(chosen);
        try {
            FReport.PrepareReport();
        } catch (...) {
            FReport.Page().SetPageLayout(previous);
            throw;
        }
    });
    FPrinter->setPageLayout(FReport.Page().PageLayout());
    FView->updatePreview();
    UpdatePageLabel();
}

void TfrxPreviewForm::FindNext()
{
    Find(FFindEdit->text());
}

void TfrxPreviewForm::ShowZoom100()
{
    FView->setZoomMode(QPrintPreviewWidget::CustomZoom);
    FView->setZoomFactor(1.0);
}

void TfrxPreviewForm::UpdatePageLabel()
{
    FPageLabel->setText(QStringLiteral(" Página %1 de %2 ").arg(CurrentPage()).arg(PageCount()));
}

int TfrxPreviewForm::ExecModal(QDialog &dialog)
{
    return Application ? Application->DialogService().ExecModal(dialog) : dialog.exec();
}

void TfrxPreviewForm::ShowMessage(const QString &text)
{
    if (Application)
        Application->DialogService().ShowMessage(text);
    else
        FStatusLabel->setText(text);
}
