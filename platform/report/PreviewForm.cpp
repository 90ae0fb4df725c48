/*
 * Shows a report's prepared pages in a modal window, where they can be paged, zoomed, searched,
 * printed, saved, replaced from a file, exported to PDF or prepared again for another sheet. The
 * pages stay in the report: the view asks for them through PaintPages, which draws them on
 * FPrinter, and the other actions read the same pages from FReport. Page numbers count from 1 here
 * and in the view but from 0 in the prepared pages, so calls between the two add or take away one.
 * Whatever replaces the pages must be followed by ShowPagesAgain, because the view keeps its own
 * drawing of them and the outline tree keeps indexes into their entries.
 */
#include "platform/report/PreviewForm.h"

#include "platform/report/PageSetupForm.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportUnits.h"
#include "platform/vcl/Forms.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The suffix here has to agree with the default suffix set in SavePreparedPages, or saved files
// would not be listed when opening.
const QString PreparedPagesFilter = QStringLiteral("Informes preparados (*.vfp)");
const QString PdfFilter = QStringLiteral("Documentos PDF (*.pdf)");

// The zoom choices: a factor, or 0 for the two fitting modes after them.
struct TZoomChoice
{
    // UTF-8 text, decoded with fromUtf8 when the zoom box is filled; a plain pointer lets the
    // table be constexpr.
    const char *Caption;
    double Factor;
    QPrintPreviewWidget::ZoomMode Mode;
};
// The position in this table is also the position in the zoom box and the argument of ApplyZoom,
// so reordering the rows changes what Zoom100 selects.
constexpr TZoomChoice ZoomChoices[] = {
    {"25 %", 0.25, QPrintPreviewWidget::CustomZoom},  {"50 %", 0.5, QPrintPreviewWidget::CustomZoom},
    {"75 %", 0.75, QPrintPreviewWidget::CustomZoom},  {"100 %", 1.0, QPrintPreviewWidget::CustomZoom},
    {"150 %", 1.5, QPrintPreviewWidget::CustomZoom},  {"200 %", 2.0, QPrintPreviewWidget::CustomZoom},
    {"Ancho de página", 0, QPrintPreviewWidget::FitToWidth},
    {"Página completa", 0, QPrintPreviewWidget::FitInView},
};
// Index of the "100 %" row: 25, 50 and 75 % take 0, 1 and 2.
constexpr int Zoom100 = 3;

// The settings of one PDF export, shown before the file is chosen; they start as
// those of the PDF export component.
class TPdfSettingsDialog : public QDialog
{
public:
    // Only author and subject can be edited. The title has no field; it is kept aside so that
    // Settings can hand back a complete set.
    TPdfSettingsDialog(const TfrxPdfSettings &settings, QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("dlgPdfExport"));
        setWindowTitle(QStringLiteral("Exportar a PDF"));
        auto *form = new QFormLayout(this);
        FAuthor = AddEdit(form, QStringLiteral("edtAuthor"), QStringLiteral("Autor:"), settings.Author);
        FSubject = AddEdit(form, QStringLiteral("edtSubject"), QStringLiteral("Asunto:"), settings.Subject);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(buttons);
        FTitle = settings.Title;
    }

    // Filled by position, so the order must stay that of the members of TfrxPdfSettings: title,
    // author, subject. Read after the dialog is accepted, while the dialog still exists, since the
    // texts come from its fields.
    TfrxPdfSettings Settings() const { return {FTitle, FAuthor->text(), FSubject->text()}; }

private:
    // Adds a labelled row to the form. The edit is named so that it can be found by object name,
    // and the dialog owns it.
    QLineEdit *AddEdit(QFormLayout *form, const QString &name, const QString &label, const QString &text)
    {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        edit->setMinimumWidth(260);
        form->addRow(label, edit);
        return edit;
    }

    QString FTitle;
    QLineEdit *FAuthor = nullptr;
    QLineEdit *FSubject = nullptr;
};

} // namespace

// The order of steps matters: FPrinter exists before the view that draws on it, the outline tree
// before the file bar that connects to it, and both bars before the first updatePreview, whose
// signal writes to the page label made in BuildViewBar.
TfrxPreviewForm::TfrxPreviewForm(TfrxReport &report, QWidget *parent)
    : QDialog(parent)
    , FReport(report)
    , FPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    setObjectName(QStringLiteral("frxPreviewForm"));
    setWindowTitle(report.Title().isEmpty() ? QStringLiteral("Vista previa") : report.Title());
    setModal(true);
    resize(900, 700);

    // Print expects its origin at the sheet's corner; without full-page mode the drawing would be
    // shifted by the margins.
    FPrinter->setFullPage(true);
    FPrinter->setPageLayout(report.Page().PageLayout());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FOutline = new QTreeWidget(FSplitter);
    FOutline->setObjectName(QStringLiteral("tvOutline"));
    FOutline->setHeaderLabel(QStringLiteral("Esquema"));
    // Hidden to match the outline action, which starts unchecked.
    FOutline->hide();
    // Activation covers the keyboard and the click connection below covers the mouse. Where a
    // platform activates on a single click both run, which merely scrolls to the same place twice.
    connect(FOutline, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { OutlineEntryChosen(item); });
    connect(FOutline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { OutlineEntryChosen(item); });
    FView = new QPrintPreviewWidget(FPrinter.get(), FSplitter);
    FView->setObjectName(QStringLiteral("frxPreview"));
    // The view, at index 1, takes the extra width when the window grows; the outline keeps its
    // own.
    FSplitter->setStretchFactor(1, 1);
    // Must be connected before updatePreview, which emits this signal to obtain the pages.
    connect(FView, &QPrintPreviewWidget::paintRequested, this, &TfrxPreviewForm::PaintPages);
    connect(FView, &QPrintPreviewWidget::previewChanged, this, &TfrxPreviewForm::UpdatePageLabel);

    BuildFileBar();
    BuildViewBar();
    layout->addWidget(FSplitter, 1);
    FStatusLabel = new QLabel(this);
    FStatusLabel->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(FStatusLabel);

    // Pages are drawn now, so that paging and finding work before the window shows.
    FView->updatePreview();
    FillOutline();
    ApplyZoom(Zoom100);
    GoToPage(1);
}

// Defined here because destroying FPrinter needs the complete QPrinter type, which this file
// includes.
TfrxPreviewForm::~TfrxPreviewForm() = default;

// The cast relies on the constructor having installed a QVBoxLayout already. Bars are appended, so
// they stand in the order in which they are built, above the splitter that is added after them.
QToolBar *TfrxPreviewForm::AddToolBar(const QString &name)
{
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(name);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    static_cast<QVBoxLayout *>(layout())->addWidget(toolBar);
    return toolBar;
}

// The first row: what is done with the prepared pages.
void TfrxPreviewForm::BuildFileBar()
{
    QToolBar *toolBar = AddToolBar(QStringLiteral("tbPreview"));
    // The slot parameter is generic so that both member functions and lambdas can be passed to
    // addAction.
    const auto add = [&](const QString &name, const QString &caption, auto slot) {
        QAction *action = toolBar->addAction(caption, this, slot);
        action->setObjectName(name);
        return action;
    };
    FPrintAction = add(QStringLiteral("actPrint"), QStringLiteral("Imprimir"), &TfrxPreviewForm::PrintReport);
    // Tested once, while the bar is built; a default printer set up later does not enable the
    // action in a window already open.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        FPrintAction->setEnabled(false);
        FPrintAction->setToolTip(QStringLiteral("No hay una impresora predeterminada"));
    }
    FOpenAction = add(QStringLiteral("actOpen"), QStringLiteral("Abrir..."), &TfrxPreviewForm::OpenPreparedPages);
    FSaveAction = add(QStringLiteral("actSave"), QStringLiteral("Guardar..."), &TfrxPreviewForm::SavePreparedPages);
    FExportAction = add(QStringLiteral("actExport"), QStringLiteral("Exportar..."), &TfrxPreviewForm::ExportToPdf);
    FQuickExportAction =
        add(QStringLiteral("actQuickExport"), QStringLiteral("PDF rápido"), &TfrxPreviewForm::QuickExportToPdf);
    FQuickExportAction->setToolTip(QStringLiteral("Exportar a PDF sin preguntar por los ajustes"));
    FPageSetupAction =
        add(QStringLiteral("actPageSetup"), QStringLiteral("Configurar página..."), &TfrxPreviewForm::PageSetup);
    toolBar->addSeparator();
    // The prepared pages of this report are not to be changed.
    FEditAction = add(QStringLiteral("actEdit"), QStringLiteral("Editar"), [] {});
    FEditAction->setEnabled(false);
    FEditAction->setToolTip(QStringLiteral("Las páginas de este informe no se pueden modificar"));
    // The action's own slot is empty because the work hangs on toggled below, which also fires
    // when the check mark is set from code.
    FOutlineAction = add(QStringLiteral("actOutline"), QStringLiteral("Esquema"), [] {});
    FOutlineAction->setCheckable(true);
    connect(FOutlineAction, &QAction::toggled, FOutline, &QWidget::setVisible);
}

// The second row: how the pages are looked at.
void TfrxPreviewForm::BuildViewBar()
{
    QToolBar *toolBar = AddToolBar(QStringLiteral("tbView"));
    FZoom = new QComboBox(toolBar);
    FZoom->setObjectName(QStringLiteral("cmbZoom"));
    for (const TZoomChoice &choice : ZoomChoices)
        FZoom->addItem(QString::fromUtf8(choice.Caption));
    FZoom->setCurrentIndex(Zoom100);
    toolBar->addWidget(FZoom);
    // The activated signal reports choices made by the user, not setCurrentIndex, so ApplyZoom can
    // set the box without calling itself again.
    connect(FZoom, &QComboBox::activated, this, &TfrxPreviewForm::ApplyZoom);
    toolBar->addAction(QStringLiteral("Acercar"), FView, [this] { FView->zoomIn(); })->setObjectName(QStringLiteral("actZoomIn"));
    toolBar->addAction(QStringLiteral("Alejar"), FView, [this] { FView->zoomOut(); })->setObjectName(QStringLiteral("actZoomOut"));
    toolBar->addSeparator();

    toolBar->addAction(QStringLiteral("|<"), this, [this] { GoToPage(1); })->setObjectName(QStringLiteral("actFirst"));
    // No test for the first page is needed: on page 1 this asks for page 0, which GoToPage brings
    // back to 1. The next button relies on the same clamping at the other end.
    toolBar->addAction(QStringLiteral("<"), this, [this] { GoToPage(CurrentPage() - 1); })->setObjectName(QStringLiteral("actPrior"));
    FPageLabel = new QLabel(toolBar);
    FPageLabel->setObjectName(QStringLiteral("lblPage"));
    toolBar->addWidget(FPageLabel);
    toolBar->addAction(QStringLiteral(">"), this, [this] { GoToPage(CurrentPage() + 1); })->setObjectName(QStringLiteral("actNext"));
    toolBar->addAction(QStringLiteral(">|"), this, [this] { GoToPage(PageCount()); })->setObjectName(QStringLiteral("actLast"));
    toolBar->addSeparator();

    FFindEdit = new QLineEdit(toolBar);
    FFindEdit->setObjectName(QStringLiteral("edtFind"));
    FFindEdit->setPlaceholderText(QStringLiteral("Buscar texto"));
    FFindEdit->setMaximumWidth(160);
    toolBar->addWidget(FFindEdit);
    connect(FFindEdit, &QLineEdit::returnPressed, this, &TfrxPreviewForm::FindNext);
    toolBar->addAction(QStringLiteral("Buscar"), this, &TfrxPreviewForm::FindNext)->setObjectName(QStringLiteral("actFind"));
    toolBar->addSeparator();
    toolBar->addAction(QStringLiteral("Cerrar"), this, &QDialog::reject)->setObjectName(QStringLiteral("actClose"));
}

void TfrxPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The view knows its size only now: the top of the page is shown again.
    GoToPage(CurrentPage());
}

// Counts the pages the view has drawn, so it follows a change of the prepared pages only after
// updatePreview.
int TfrxPreviewForm::PageCount() const
{
    return FView->pageCount();
}

int TfrxPreviewForm::CurrentPage() const
{
    return FView->currentPage();
}

// Takes a page number from 1 and clamps it: with 5 pages, 0 becomes 1 and 9 becomes 5. With no
// pages it returns early, since qBound needs a lower limit no greater than the upper one.
void TfrxPreviewForm::GoToPage(int page)
{
    if (PageCount() == 0)
        return;
    ScrollTo(qBound(1, page, PageCount()), 0);
}

double TfrxPreviewForm::ZoomFactor() const
{
    return FView->zoomFactor();
}

// QPrintPreviewWidget does not offer its inner graphics view, so it is looked up among the
// children. The result may be null, which ScrollTo checks.
QGraphicsView *TfrxPreviewForm::PageView() const
{
    return FView->findChild<QGraphicsView *>();
}

// The view lays the pages out one under the other; the page is made current, which
// centres it, and then the view is scrolled so that the place on it shows at the top.
void TfrxPreviewForm::ScrollTo(int page, double topMm)
{
    // Comes before the measuring below, since it moves the scroll bar from whose value the new
    // position is worked out.
    FView->setCurrentPage(page);
    QGraphicsView *view = PageView();
    if (view && view->scene()) {
        std::vector<QGraphicsItem *> pages;
        for (QGraphicsItem *item : view->scene()->items()) {
            // Top-level items stand for the sheets; an item with a parent is part of another one
            // and would upset the count.
            if (!item->parentItem())
                pages.push_back(item);
        }
        // The scene lists its items by stacking, not by position, so they are sorted from top to
        // bottom to make index page - 1 the wanted sheet.
        std::sort(pages.begin(), pages.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
            return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
        });
        if (page - 1 < int(pages.size())) {
            const QRectF sheet = pages[std::size_t(page - 1)]->sceneBoundingRect();
            // The height comes from the prepared page itself, as pages may differ in size. It is 0
            // when the report holds no such page, and the place then falls back to the top of the
            // sheet.
            const double heightMm = FReport.PreparedPages().Count() >= page
                                        ? FReport.PreparedPages().Page(page - 1).Layout.fullRect(QPageLayout::Millimeter).height()
                                        : 0;
            // Converts millimetres to scene units by proportion: 99 mm down a sheet of 297 mm is a
            // third of the item's height, whatever the zoom.
            const double y = sheet.top() + (heightMm > 0 ? topMm / heightMm * sheet.height() : 0);
            // A little of the grey around the sheet stays in sight above it.
            const int above = view->verticalScrollBar()->value() + view->mapFromScene(QPointF(sheet.left(), y)).y();
            // mapFromScene measures from the top of the visible area, so adding the present scroll
            // value gives the absolute position: with the bar at 500 and the place 120 pixels
            // down, 620, less 8 for the gap, sets 612. The bar limits values beyond its range.
            view->verticalScrollBar()->setValue(above - 8);
        }
    }
    UpdatePageLabel();
}

// Shows the first page holding the text, starting with the current one and wrapping round. Returns
// false and stays on the page when there is none; the last successful search is then still
// remembered.
bool TfrxPreviewForm::Find(const QString &text)
{
    // Asking again for the text just found goes on to the following page.
    const bool again = text.compare(FLastFound, Qt::CaseInsensitive) == 0 && FLastFoundPage == CurrentPage();
    // FindText counts from 0, so on page 3 a new search starts at index 2, page 3 itself, while a
    // repeated one starts at index 3, page 4. Had the user moved to another page meanwhile, the
    // search would count as new and include that page.
    const int from = CurrentPage() - 1 + (again ? 1 : 0);
    const int index = FReport.PreparedPages().FindText(text, from);
    if (index < 0) {
        FStatusLabel->setText(QStringLiteral("No se encontró el texto \"%1\"").arg(text));
        return false;
    }
    GoToPage(index + 1);
    // Stored together, since Find compares both the text and the page to recognise a repeated
    // search.
    FLastFound = text;
    FLastFoundPage = index + 1;
    FStatusLabel->setText(QStringLiteral("\"%1\" en la página %2").arg(text).arg(index + 1));
    return true;
}

// Answers the view's request for its contents by drawing the pages already prepared; nothing is
// prepared again.
void TfrxPreviewForm::PaintPages(QPrinter *printer)
{
    RunHandler([&] {
        // Dots per inch over millimetres per inch gives the dots per millimetre Print works in: a
        // 96 dpi screen gives about 3.78.
        FReport.PreparedPages().Print(*printer, printer->resolution() / ReportUnits::MmPerInch);
    });
}

void TfrxPreviewForm::PrintReport()
{
    RunHandler([&] {
        // Looked up at the moment of printing, so a default printer changed since the window
        // opened is respected.
        const QPrinterInfo target = QPrinterInfo::defaultPrinter();
        // A printer of its own at high resolution; FPrinter works at screen resolution and serves
        // the preview.
        QPrinter printer(target, QPrinter::HighResolution);
        printer.setDocName(FReport.Title());
        FReport.Print(printer);
    });
}

// Returns an empty string when the dialog is cancelled, which callers take as a sign to do
// nothing. Of several selected files the first is used.
QString TfrxPreviewForm::ChosenFile(QFileDialog &dialog)
{
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Pages that cannot be read leave the pages shown as they were.
void TfrxPreviewForm::OpenPreparedPages()
{
    QFileDialog dialog(this, QStringLiteral("Abrir informe preparado"), QString(), PreparedPagesFilter);
    dialog.setObjectName(QStringLiteral("dlgOpenPrepared"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString path = ChosenFile(dialog);
    if (path.isEmpty())
        return;
    RunHandler([&] {
        // LoadFromFile builds a separate object and throws before the assignment if anything is
        // wrong, which is what keeps the old pages intact. The outline is replaced along with the
        // pages.
        FReport.PreparedPages() = TfrxPreparedPages::LoadFromFile(path);
        ShowPagesAgain();
        FStatusLabel->setText(QStringLiteral("Informe cargado de %1").arg(path));
    });
}

void TfrxPreviewForm::SavePreparedPages()
{
    QFileDialog dialog(this, QStringLiteral("Guardar informe preparado"), QString(), PreparedPagesFilter);
    dialog.setObjectName(QStringLiteral("dlgSavePrepared"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the name is typed without a suffix: "ventas" becomes "ventas.vfp".
    dialog.setDefaultSuffix(QStringLiteral("vfp"));
    const QString path = ChosenFile(dialog);
    if (path.isEmpty())
        return;
    RunHandler([&] {
        FReport.PreparedPages().SaveToFile(path);
        FStatusLabel->setText(QStringLiteral("Informe guardado en %1").arg(path));
    });
}

namespace {

// The PDF export component the preview writes with, or one with the default settings
// while there is none.
template <class F>
auto WithPdfExport(F read)
{
    // Both branches pass the component to the same callable. The result is returned by value, as
    // auto drops references, so it does not depend on the local default component that ends with
    // this call.
    if (const TfrxPDFExport *component = TfrxPDFExport::Current())
        return read(*component);
    const TfrxPDFExport defaults;
    return read(defaults);
}

// Author and subject come from the component, but the title is the caller's, here the report's.
TfrxPdfSettings ComponentSettings(const QString &title)
{
    return WithPdfExport([&](const TfrxPDFExport &component) {
        return TfrxPdfSettings{title, component.Author, component.Subject};
    });
}

bool OverwritePrompt()
{
    return WithPdfExport([](const TfrxPDFExport &component) { return component.OverwritePrompt; });
}

} // namespace

// Asks for the settings first and the file second; cancelling either writes nothing. The edited
// values serve this export and are not stored back in the component.
void TfrxPreviewForm::ExportToPdf()
{
    TPdfSettingsDialog settings(ComponentSettings(FReport.Title()), this);
    if (ExecModal(settings) != QDialog::Accepted)
        return;
    WritePdfChosenBy(settings.Settings());
}

void TfrxPreviewForm::QuickExportToPdf()
{
    WritePdfChosenBy(ComponentSettings(FReport.Title()));
}

// The common end of both export actions, which differ in whether the settings were asked for.
void TfrxPreviewForm::WritePdfChosenBy(const TfrxPdfSettings &settings)
{
    QFileDialog dialog(this, QStringLiteral("Exportar a PDF"), QString(), PdfFilter);
    dialog.setObjectName(QStringLiteral("dlgExportPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The option is phrased the other way round: with OverwritePrompt true it is switched off, and
    // the dialog asks before an existing file is chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt());
    const QString path = ChosenFile(dialog);
    if (path.isEmpty())
        return;
    RunHandler([&] {
        WritePdf(FReport.PreparedPages(), path, settings);
        FStatusLabel->setText(QStringLiteral("Informe guardado en %1").arg(path));
    });
}

// Checks the chosen layout before touching the design, so a refused one needs no undoing.
void TfrxPreviewForm::PageSetup()
{
    TfrxPageSetupForm dialog(FReport.Page().PageLayout(true), this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const QPageLayout chosen = dialog.Layout();
    const QSizeF sheet = chosen.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    // The room left is checked in both directions, on the sheet as oriented: 210 mm wide with
    // margins of 100 mm on each side leaves 10 mm. Too little in either direction refuses the
    // layout.
    if (sheet.width() - margins.left() - margins.right() < MinimumRoomMm
        || sheet.height() - margins.top() - margins.bottom() < MinimumRoomMm) {
        ShowMessage(QStringLiteral("Los márgenes no dejan espacio para el informe"));
        return;
    }
    // The pages are prepared again for the new sheet; should that fail, the design and
    // the pages stay as they were.
    RunHandler([&] {
        // Taken before the change, because preparing reads the layout from the design and the new
        // one must therefore be set first.
        const QPageLayout previous = FReport.Page().PageLayout(true);
        FReport.Page().SetPageLayout(chosen);
        try {
            FReport.PrepareReport();
        } catch (...) {
            FReport.Page().SetPageLayout(previous);
            // Rethrown after the design is restored, so that the failure still reaches RunHandler.
            throw;
        }
    });
    ShowPagesAgain();
}

// Other pages than before: the view, the outline and the page shown start again.
void TfrxPreviewForm::ShowPagesAgain()
{
    const TfrxPreparedPages &pages = FReport.PreparedPages();
    // The layout is set before updatePreview, which paints on this printer. Without pages the
    // design's own layout is used, as Page(0) would throw on an empty list.
    FPrinter->setPageLayout(pages.Count() > 0 ? pages.Page(0).Layout : FReport.Page().PageLayout());
    FView->updatePreview();
    FillOutline();
    // Comes after updatePreview, since GoToPage clamps to the view's page count, which would still
    // be that of the old pages.
    GoToPage(1);
}

void TfrxPreviewForm::FindNext()
{
    Find(FFindEdit->text());
}

// Takes an index into ZoomChoices and ignores one outside it, such as the -1 a combo box uses for
// no choice.
void TfrxPreviewForm::ApplyZoom(int choice)
{
    if (choice < 0 || choice >= int(std::size(ZoomChoices)))
        return;
    const TZoomChoice &zoom = ZoomChoices[choice];
    // The fitting modes stop here and let the view work out the scale; their factor of 0 must not
    // reach setZoomFactor.
    FView->setZoomMode(zoom.Mode);
    if (zoom.Mode == QPrintPreviewWidget::CustomZoom)
        FView->setZoomFactor(zoom.Factor);
    // Keeps the box in step when the zoom is set from code, as the constructor does.
    FZoom->setCurrentIndex(choice);
}

// Each entry goes under the last entry before it of a lower level.
void TfrxPreviewForm::FillOutline()
{
    FOutline->clear();
    // The chain of entries still open, outermost first; the last is the parent of the next entry.
    // For levels 0, 1, 1, 0 the second and third entries go under the first, because the chain is
    // cut back to one entry each time, and the fourth finds it empty and stands at the top.
    std::vector<QTreeWidgetItem *> parents;
    const std::vector<TfrxOutlineItem> &entries = FReport.PreparedPages().Outline();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TfrxOutlineItem &entry = entries[i];
        // The smaller of the two sizes lets the chain shrink but never grow, which would add null
        // parents: after level 0, an entry of level 2 keeps the one parent there is and goes under
        // it.
        parents.resize(std::min(parents.size(), std::size_t(entry.Level)));
        auto *item = parents.empty() ? new QTreeWidgetItem(FOutline) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.Text);
        // The entry's index, by which OutlineEntryChosen finds its page and height again; it holds
        // for the present list of entries alone.
        item->setData(0, Qt::UserRole, int(i));
        parents.push_back(item);
    }
    FOutline->expandAll();
}

void TfrxPreviewForm::OutlineEntryChosen(QTreeWidgetItem *item)
{
    const std::vector<TfrxOutlineItem> &entries = FReport.PreparedPages().Outline();
    // A null item gives -1, which the range check turns away before the list is read.
    const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
    if (index < 0 || index >= int(entries.size()))
        return;
    ScrollTo(entries[std::size_t(index)].Page + 1, entries[std::size_t(index)].TopMm);
}

void TfrxPreviewForm::UpdatePageLabel()
{
    FPageLabel->setText(QStringLiteral(" Página %1 de %2 ").arg(CurrentPage()).arg(PageCount()));
}

// Modal dialogs go through the application's dialog service when there is an Application, and run
// directly otherwise, so the form also works without one.
int TfrxPreviewForm::ExecModal(QDialog &dialog)
{
    return Application ? Application->DialogService().ExecModal(dialog) : dialog.exec();
}

// Without an Application the text goes to the status line, where the next status message replaces
// it.
void TfrxPreviewForm::ShowMessage(const QString &text)
{
    if (Application)
        Application->DialogService().ShowMessage(text);
    else
        FStatusLabel->setText(text);
}
