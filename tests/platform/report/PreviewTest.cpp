/*
 * Drives the report preview window as a user would, with scripted answers in place of real
 * dialogs. A test queues one handler for each modal dialog it expects, triggers an action, and the
 * handler runs inside that action, fills in the dialog and returns its result. Handlers must
 * therefore be queued beforehand and in the order the dialogs appear. Afterwards the test looks at
 * the recorded calls, the page shown, the report's prepared pages, or the file written. The
 * fixture supplies the dialog service and a sample report of 120 rows, long enough for several
 * pages.
 */
#include "PdfProbe.h"
#include "SampleReport.h"

#include "platform/report/PdfExport.h"

#include "platform/report/PageSetupForm.h"
#include "platform/report/PreviewForm.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Installs a scripted dialog service for one test and restores the Qt one after it.
class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto service = std::make_unique<TScriptedDialogService>();
        // The plain pointer is taken before the service is moved away, so that tests can still
        // queue answers and read the calls.
        Service = service.get();
        Application->SetDialogService(std::move(service));
        for (int i = 1; i <= 120; ++i)
            Sample.AddListLine(QStringLiteral("Fila %1").arg(i));
    }

    void TearDown() override { Application->SetDialogService(nullptr); }

    // Not owned here: ownership went to Application in SetUp, so this may be used only until
    // TearDown replaces the service.
    TScriptedDialogService *Service = nullptr;
    SampleReport Sample;
};

// The file dialog's answer: the path, chosen.
std::function<int(QDialog &)> Choose(const QString &path)
{
    // The path is copied into the handler, because the dialog runs later, when the caller's string
    // may be gone.
    return [path](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        // EXPECT is used with a return of its own, since ASSERT returns nothing and cannot stand
        // in a function that must give an int.
        EXPECT_NE(files, nullptr) << dialog.objectName().toStdString();
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(path);
        return int(QDialog::Accepted);
    };
}

// Where the top of a page (1 the first) stands in the view's viewport, in pixels.
int PageTopInSight(const TfrxPreviewForm &preview, int page)
{
    QGraphicsView *view = preview.PageView();
    std::vector<QGraphicsItem *> sheets;
    // Items without a parent are taken as the sheets; what is drawn on a page hangs below its
    // sheet.
    for (QGraphicsItem *item : view->scene()->items()) {
        if (!item->parentItem())
            sheets.push_back(item);
    }
    // The scene does not list its items in page order, so the sheets are sorted from top to bottom
    // to make the index match the page number.
    std::sort(sheets.begin(), sheets.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    // A page that does not exist gives -1, which the caller's check for a top at or below 0 pixels
    // rejects just as it does a page scrolled out of sight.
    if (page < 1 || page > int(sheets.size()))
        return -1;
    return view->mapFromScene(sheets[std::size_t(page - 1)]->sceneBoundingRect().topLeft()).y();
}

QStringList PageTexts(const TfrxPreparedPages &pages)
{
    // These texts come from the prepared pages in memory, in contrast to PdfProbe::PageTexts,
    // which reads an exported file. Pages count from 0 here and from 1 in the preview.
    QStringList texts;
    for (int i = 0; i < pages.Count(); ++i)
        texts << pages.Page(i).Text();
    return texts;
}

TEST_F(PreviewTest, ShowReportRunsTheModalPreviewOverThePreparedPages)
{
    int shownPages = 0;
    double zoom = 0;
    // Queued before ShowReport, which does not return until the modal preview has been answered.
    // The handler copies out what the test needs, as the dialog is not available afterwards.
    Service->QueueModal([&](QDialog &dialog) {
        auto *preview = qobject_cast<TfrxPreviewForm *>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        shownPages = preview->PageCount();
        zoom = preview->ZoomFactor();
        return int(QDialog::Rejected);
    });
    Sample.Report.ShowReport();

    // Exactly one dialog was shown, so preparing the pages raised no message along the way.
    ASSERT_EQ(Service->Calls().size(), 1u);
    EXPECT_EQ(Service->Calls()[0].Kind, TScriptedDialogService::TCallKind::Modal);
    EXPECT_GE(Sample.Report.PreparedPageCount(), 3);
    EXPECT_EQ(shownPages, Sample.Report.PreparedPageCount());
    EXPECT_DOUBLE_EQ(zoom, 1.0);
}

TEST_F(PreviewTest, FindGoesToThePagesHoldingTheText)
{
    Sample.Report.PrepareReport();
    TfrxPreviewForm preview(Sample.Report);
    const int last = Sample.Report.PreparedPageCount();
    // The rows are one continuous sequence, each starting on the page the row before left. A new
    // text is looked for from the current page on, and the same text again from the next page.
    // Case is ignored, as "fila 120" shows, and a search without a match leaves the page as it
    // was.
    const struct {
        const char *text;
        bool found;
        int page; // page shown afterwards
    } steps[] = {
        {"fila 120", true, last},
        {"Fila 1", true, last},      // "Fila 120" holds "Fila 1" too: the same page first
        {"Fila 1", true, 1},         // asked again: on from the next page, wrapping round
        {"no aparece", false, 1},
        {"Varnel by Marbeth", true, 1},
        {"Varnel by Marbeth", true, 2},
    };
    for (const auto &step : steps) {
        EXPECT_EQ(preview.Find(QString::fromUtf8(step.text)), step.found) << step.text;
        EXPECT_EQ(preview.CurrentPage(), step.page) << step.text;
    }
    // A page number past the end is brought back to the last page.
    preview.GoToPage(last + 5);
    EXPECT_EQ(preview.CurrentPage(), last);
}

TEST_F(PreviewTest, ExportWritesThePdfChosenInTheFileDialog)
{
    Sample.Report.PrepareReport();
    TfrxPreviewForm preview(Sample.Report);
    const QString path = Sample.Folder.filePath(QStringLiteral("exportado.pdf"));
    Service->QueueModal([&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        EXPECT_NE(files, nullptr);
        if (files)
            files->selectFile(path);
        return int(QDialog::Accepted);
    });
    // The action runs the file dialog and the export before it returns, so the file can be opened
    // straight away.
    preview.QuickExportAction()->trigger();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));

    // Cancelling the file dialog writes nothing.
    const QString other = Sample.Folder.filePath(QStringLiteral("cancelado.pdf"));
    // The path is selected here too and just the result differs, so it is the rejection that keeps
    // the file from being written.
    Service->QueueModal([&](QDialog &dialog) {
        qobject_cast<QFileDialog *>(&dialog)->selectFile(other);
        return int(QDialog::Rejected);
    });
    preview.QuickExportAction()->trigger();
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(PreviewTest, PageSetUpPreparesThePagesAgainForTheNewSheet)
{
    Sample.Report.PrepareReport();
    // Kept as the measure for the steps below: landscape must need more pages than this, and a
    // return to portrait must give the same number again.
    const int portraitPages = Sample.Report.PreparedPageCount();
    TfrxPreviewForm preview(Sample.Report);
    // The steps build on one another. A rejected dialog leaves portrait with a margin of 10, an
    // accepted one gives landscape with 15, the refused 270 keeps those values, and the last step
    // restores the start.
    const struct {
        bool landscape;
        double leftMargin;
        int result;
        QPageLayout::Orientation orientation; // of the design afterwards
        double left;
    } steps[] = {
        {true, 15, QDialog::Rejected, QPageLayout::Portrait, 10},
        {true, 15, QDialog::Accepted, QPageLayout::Landscape, 15},
        {true, 270, QDialog::Accepted, QPageLayout::Landscape, 15}, // no room left: refused
        {false, 10, QDialog::Accepted, QPageLayout::Portrait, 10},
    };
    for (const auto &step : steps) {
        // Clears the record so that the number of calls checked below belongs to this step alone.
        Service->ClearCalls();
        Service->QueueModal([&step](QDialog &dialog) {
            auto *setup = qobject_cast<TfrxPageSetupForm *>(&dialog);
            EXPECT_NE(setup, nullptr);
            if (!setup)
                return int(QDialog::Rejected);
            EXPECT_EQ(setup->PaperBox()->currentText(), QStringLiteral("Carta"));
            (step.landscape ? setup->LandscapeButton() : setup->PortraitButton())->setChecked(true);
            setup->MarginBox(Qt::LeftEdge)->setValue(step.leftMargin);
            return step.result;
        });
        preview.PageSetupAction()->trigger();
        EXPECT_EQ(Sample.Report.Page().Orientation(), step.orientation) << step.leftMargin;
        EXPECT_DOUBLE_EQ(Sample.Report.Page().Margins().left(), step.left) << step.leftMargin;
        // The preview must follow the report when the pages are prepared again, not keep the count
        // it opened with.
        EXPECT_EQ(preview.PageCount(), Sample.Report.PreparedPageCount());
        // A landscape sheet is lower and holds fewer rows, so the same 120 rows spread over more
        // pages.
        if (step.orientation == QPageLayout::Landscape) {
            EXPECT_GT(Sample.Report.PreparedPageCount(), portraitPages);
        } else {
            EXPECT_EQ(Sample.Report.PreparedPageCount(), portraitPages);
        }
        // A refusal shows a second dialog, the message, after the page setup itself; it is
        // recorded as a call without having been queued.
        const bool refused = step.leftMargin == 270;
        EXPECT_EQ(Service->Calls().size(), refused ? 2u : 1u);
        if (refused) {
            EXPECT_EQ(Service->Calls().back().Text, QStringLiteral("Los márgenes no dejan espacio para el informe"));
        }
    }
}

// At its default size the preview opens on the top of the first page, where the
// header is, and every way of paging leads to the top of its page; twice, as the user
// opens the report again.
TEST_F(PreviewTest, OpensOnTheTopOfTheFirstPageAndPagingLeadsToTheTopOfEachPage)
{
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        Service->QueueModal([](QDialog &dialog) {
            auto &preview = static_cast<TfrxPreviewForm &>(dialog);
            // The window has to be shown and its events handled before measuring, because layout
            // and the first scrolling depend on the real size of the view.
            preview.show();
            QCoreApplication::processEvents();
            const int height = preview.PageView()->viewport()->height();
            // The top of the page must lie within the upper eighth of the view: with a height of
            // 800 pixels, from 0 to 99.
            const auto topInSight = [&](int page) {
                const int top = PageTopInSight(preview, page);
                return top >= 0 && top < height / 8;
            };
            EXPECT_EQ(preview.CurrentPage(), 1);
            EXPECT_TRUE(topInSight(1)) << PageTopInSight(preview, 1);
            // The order matters, as each action starts from the page the one before reached: the
            // last page comes first so that going back from it leads to the page before it.
            const struct
            {
                const char *action;
                int page;
            } steps[] = {{"actNext", 2}, {"actLast", preview.PageCount()}, {"actPrior", preview.PageCount() - 1},
                         {"actFirst", 1}};
            for (const auto &step : steps) {
                auto *action = preview.findChild<QAction *>(QString::fromLatin1(step.action));
                // A missing action is reported and skipped, so the remaining ones are still tried.
                if (!action) {
                    ADD_FAILURE() << step.action;
                    continue;
                }
                action->trigger();
                EXPECT_EQ(preview.CurrentPage(), step.page) << step.action;
                EXPECT_TRUE(topInSight(step.page)) << step.action << " " << PageTopInSight(preview, step.page);
            }
            preview.hide();
            return int(QDialog::Rejected);
        });
        Sample.Report.ShowReport();
    }
}

TEST_F(PreviewTest, EveryButtonIsInSightAtTheDefaultSize)
{
    Sample.Report.PrepareReport();
    TfrxPreviewForm preview(Sample.Report);
    // Shown and laid out first, because visibility and geometry mean nothing for a window that has
    // not been on screen.
    preview.show();
    QCoreApplication::processEvents();
    QStringList names;
    for (const QToolBar *toolBar : preview.findChildren<QToolBar *>()) {
        // Qt gives a tool bar this button to hold the actions that do not fit. If it is visible,
        // some action is hidden behind it.
        const auto *more = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << toolBar->objectName().toStdString();
        for (QAction *action : toolBar->actions()) {
            if (action->isSeparator())
                continue;
            const QWidget *widget = toolBar->widgetForAction(action);
            ASSERT_NE(widget, nullptr);
            // An action that merely wraps a widget, such as a box or a label, may have no name, so
            // the name of its widget stands in.
            const QString name = action->objectName().isEmpty() ? widget->objectName() : action->objectName();
            names << name;
            EXPECT_TRUE(widget->isVisible()) << name.toStdString();
            // A child's geometry is given in its parent's coordinates, so it can be held against
            // the tool bar's own rectangle.
            EXPECT_TRUE(toolBar->rect().contains(widget->geometry())) << name.toStdString();
            if (const auto *button = qobject_cast<const QToolButton *>(widget)) {
                // The caption has to fit the width of its button, or it would be cut off even
                // though the button is in sight.
                EXPECT_LE(button->fontMetrics().horizontalAdvance(action->text()), button->width()) << name.toStdString();
            }
        }
    }
    for (const char *name : {"actPrint", "actOpen", "actSave", "actExport", "actQuickExport", "actPageSetup", "actEdit",
                             "actOutline", "cmbZoom", "actFirst", "actPrior", "lblPage", "actNext", "actLast",
                             "edtFind", "actFind", "actClose"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(preview.EditAction()->isEnabled());
    EXPECT_DOUBLE_EQ(preview.ZoomFactor(), 1.0);
    // The picture goes below the folder named in the environment, or below the current one if none
    // is set.
    const QString folder = qEnvironmentVariable("REINPAY_BINARY_DIR", QDir::currentPath()) + "/screens";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(preview.grab().save(folder + "/report-preview.png"));
}

// The prepared pages saved and loaded back print the same; a file that is not whole
// is refused with a message, and the pages shown stay as they were.
TEST_F(PreviewTest, SavedPagesLoadBackAndADamagedFileIsRefused)
{
    Sample.Report.PrepareReport();
    // The page texts are kept now, as the reference for what the loaded file must show at the end.
    const QStringList saved = PageTexts(Sample.Report.PreparedPages());
    const QString path = Sample.Folder.filePath(QStringLiteral("errores.vfp"));
    {
        TfrxPreviewForm preview(Sample.Report);
        Service->QueueModal(Choose(path));
        preview.SaveAction()->trigger();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // A second report with other content is used for loading, so pages that came from the file
    // cannot be mistaken for those already there.
    SampleReport other;
    other.AddListLine(QStringLiteral("Otra línea"));
    other.Report.PrepareReport();
    const QStringList shown = PageTexts(other.Report.PreparedPages());
    TfrxPreviewForm preview(other.Report);
    // Writes the bytes under the given name and returns the path. The file is closed as the lambda
    // ends, so its content is complete before the preview opens it.
    const auto damaged = [&](const char *name, const QByteArray &bytes) {
        const QString damagedPath = Sample.Folder.filePath(QString::fromLatin1(name));
        QFile out(damagedPath);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return damagedPath;
    };
    QByteArray flipped = whole;
    // Changing one bit in the middle keeps the length the same, so this damage can be noticed only
    // from the content.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    const struct
    {
        QString path;
        QString message;
    } refused[] = {
        {damaged("cortado.vfp", whole.left(whole.size() * 2 / 3)), "no es un informe preparado o está dañado"},
        {damaged("cambiado.vfp", flipped), "no es un informe preparado o está dañado"},
        {damaged("vacio.vfp", QByteArray()), "no es un informe preparado o está dañado"},
        {damaged("otro.vfp", "%PDF-1.4\n%%EOF\n"), "no es un informe preparado o está dañado"},
        {Sample.Folder.filePath(QStringLiteral("no-existe.vfp")), "No se puede abrir el archivo"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        Service->ClearCalls();
        Service->QueueModal(Choose(c.path));
        preview.OpenAction()->trigger();
        // The two calls are the file dialog and the error message after it.
        ASSERT_EQ(Service->Calls().size(), 2u);
        EXPECT_TRUE(Service->Calls().back().Text.contains(c.message)) << Service->Calls().back().Text.toStdString();
        EXPECT_TRUE(Service->Calls().back().Text.contains(c.path)) << Service->Calls().back().Text.toStdString();
        // Checks both the report and the preview, since a load that failed halfway could have
        // changed either of them.
        EXPECT_EQ(PageTexts(other.Report.PreparedPages()), shown);
        EXPECT_EQ(preview.PageCount(), int(shown.size()));
    }

    Service->ClearCalls();
    Service->QueueModal(Choose(path));
    preview.OpenAction()->trigger();
    // A single call means the file dialog was not followed by an error message.
    EXPECT_EQ(Service->Calls().size(), 1u);
    EXPECT_EQ(PageTexts(other.Report.PreparedPages()), saved);
    EXPECT_EQ(preview.PageCount(), int(saved.size()));
    EXPECT_EQ(preview.CurrentPage(), 1);
    // What was loaded prints as what was saved.
    const QString pdf = Sample.Folder.filePath(QStringLiteral("cargado.pdf"));
    // Exporting goes beyond comparing texts: it shows that the loaded pages can still be drawn,
    // with the first and last rows on the outer pages.
    other.Report.ExportToPdf(pdf);
    const QStringList printed = PdfProbe::PageTexts(pdf);
    ASSERT_EQ(printed.size(), saved.size());
    EXPECT_TRUE(printed.constFirst().contains(QStringLiteral("Fila 1"))) << printed.constFirst().toStdString();
    EXPECT_TRUE(printed.constLast().contains(QStringLiteral("Fila 120"))) << printed.constLast().toStdString();
}

TEST_F(PreviewTest, TheOutlinePaneListsTheEntriesAndLeadsToTheirPages)
{
    Sample.Report.PrepareReport();
    {
        TfrxPreviewForm preview(Sample.Report);
        // The window is not shown in this test, so isVisible would be false in any case;
        // isVisibleTo tells whether the pane would appear if the window did.
        EXPECT_FALSE(preview.OutlinePane()->isVisibleTo(&preview));
        preview.OutlineAction()->trigger();
        EXPECT_TRUE(preview.OutlinePane()->isVisibleTo(&preview));
        EXPECT_EQ(preview.OutlinePane()->topLevelItemCount(), 0);
    }
    TfrxPreparedPages &pages = Sample.Report.PreparedPages();
    pages.AddOutlineItem({QStringLiteral("Inconsistencias"), 0, 0, 0});
    // The 2 is a page counted from 0, which is why a click on this entry leads to page 3. The
    // entry is listed below the one before it, not beside it.
    pages.AddOutlineItem({QStringLiteral("Del servidor"), 2, 40, 1});
    // A new preview is built after the entries were added, and it lists them from the start.
    TfrxPreviewForm preview(Sample.Report);
    ASSERT_EQ(preview.OutlinePane()->topLevelItemCount(), 1);
    QTreeWidgetItem *first = preview.OutlinePane()->topLevelItem(0);
    EXPECT_EQ(first->text(0), "Inconsistencias");
    ASSERT_EQ(first->childCount(), 1);
    // The signal is emitted by hand in place of a mouse click on the entry.
    emit preview.OutlinePane()->itemClicked(first->child(0), 0);
    EXPECT_EQ(preview.CurrentPage(), 3);
}

// Quick export writes with the settings of the PDF export component, export asks for
// them first; the file's document information shows them (Qt's writer has no
// permission flags to write).
TEST_F(PreviewTest, PdfExportsWriteTheSettingsOfTheExportComponent)
{
    Sample.Report.SetTitle(QStringLiteral("Reporte Errores"));
    Sample.Report.PrepareReport();
    // Exports through a fresh preview, returns the document information of the file, and reports
    // through the second parameter whether the dialog would ask before replacing a file.
    const auto quickExport = [&](const QString &name, bool &asksBeforeReplacing) {
        TfrxPreviewForm preview(Sample.Report);
        const QString path = Sample.Folder.filePath(name);
        Service->QueueModal([&, path](QDialog &dialog) {
            auto &files = static_cast<QFileDialog &>(dialog);
            // The option is worded as a negative, so its absence means that the dialog asks.
            asksBeforeReplacing = !files.testOption(QFileDialog::DontConfirmOverwrite);
            return Choose(path)(dialog);
        });
        preview.QuickExportAction()->trigger();
        // The queued answer must have been used up, or it would be given to a later dialog by
        // mistake.
        EXPECT_EQ(Service->PendingModals(), 0);
        return PdfProbe::Info(path);
    };

    bool asks = false;
    QMap<QString, QString> info = quickExport(QStringLiteral("sin-componente.pdf"), asks);
    EXPECT_EQ(info.value("Title"), "Reporte Errores");
    // A missing entry also reads as blank text, so this holds whether the file has an empty author
    // or none.
    EXPECT_EQ(info.value("Author"), "");
    EXPECT_TRUE(asks);

    {
        // The component is not handed to the preview: its existence is enough for the export to
        // pick up its settings. The block limits its life, and the check after it expects that no
        // component is current any more.
        TfrxPDFExport component;
        component.Author = QStringLiteral("Nómina Varnel");
        component.Subject = QStringLiteral("Inconsistencias de la liquidación");
        component.OverwritePrompt = false;
        info = quickExport(QStringLiteral("rapido.pdf"), asks);
        EXPECT_EQ(info.value("Title"), "Reporte Errores");
        EXPECT_EQ(info.value("Author"), QStringLiteral("Nómina Varnel"));
        EXPECT_EQ(info.value("Subject"), "Inconsistencias de la liquidación");
        EXPECT_EQ(info.value("Creator"), "Varnel");
        EXPECT_EQ(info.value("Encrypted"), "no");
        EXPECT_FALSE(asks);
        // The exported file must have as many pages as the report prepared.
        EXPECT_EQ(PdfProbe::PageTexts(Sample.Folder.filePath(QStringLiteral("rapido.pdf"))).size(),
                  Sample.Report.PreparedPageCount());

        // Export shows the component's settings first; what the user changes there
        // goes into that one file.
        TfrxPreviewForm preview(Sample.Report);
        const QString path = Sample.Folder.filePath(QStringLiteral("exportado.pdf"));
        // The settings dialog comes before the file dialog, so its answer is queued first.
        Service->QueueModal([](QDialog &dialog) {
            EXPECT_EQ(dialog.objectName(), "dlgPdfExport");
            auto *author = dialog.findChild<QLineEdit *>(QStringLiteral("edtAuthor"));
            auto *subject = dialog.findChild<QLineEdit *>(QStringLiteral("edtSubject"));
            EXPECT_NE(author, nullptr);
            EXPECT_NE(subject, nullptr);
            if (!author || !subject)
                return int(QDialog::Rejected);
            EXPECT_EQ(author->text(), QStringLiteral("Nómina Varnel"));
            EXPECT_EQ(subject->text(), QStringLiteral("Inconsistencias de la liquidación"));
            author->setText(QStringLiteral("Otra autora"));
            return int(QDialog::Accepted);
        });
        Service->QueueModal(Choose(path));
        preview.ExportAction()->trigger();
        info = PdfProbe::Info(path);
        EXPECT_EQ(info.value("Author"), "Otra autora");
        EXPECT_EQ(info.value("Subject"), "Inconsistencias de la liquidación");
        // The author typed into the dialog reached the file but not the component, so the next
        // export starts from the component's own settings again.
        EXPECT_EQ(component.Author, QStringLiteral("Nómina Varnel"));

        // Cancelling the settings writes nothing.
        const QString cancelled = Sample.Folder.filePath(QStringLiteral("cancelado-ajustes.pdf"));
        // Just one answer is queued, because cancelling the settings has to end the export before
        // a file dialog opens.
        Service->QueueModal([](QDialog &) { return int(QDialog::Rejected); });
        preview.ExportAction()->trigger();
        EXPECT_FALSE(QFile::exists(cancelled));
        EXPECT_EQ(Service->PendingModals(), 0);
    }
    EXPECT_EQ(TfrxPDFExport::Current(), nullptr);
}

} // namespace
