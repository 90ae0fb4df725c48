#include "SampleReport.h"

#include "platform/report/PageSetupForm.h"
#include "platform/report/PreviewForm.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>

namespace {

// Installs a scripted dialog service for one test and restores the Qt one after it.
class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto service = std::make_unique<TScriptedDialogService>();
        Service = service.get();
        Application->SetDialogService(std::move(service));
        for (int i = 1; i <= 120; ++i)
            Sample.AddListLine(QStringLiteral("Fila %1").arg(i));
    }

    void TearDown() override { Application->SetDialogService(nullptr); }

    TScriptedDialogService *Service = nullptr;
    SampleReport Sample;
};

TEST_F(PreviewTest, ShowReportRunsTheModalPreviewOverThePreparedPages)
{
    int shownPages = 0;
    double zoom = 0;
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
    preview.ExportAction()->trigger();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));

    // Cancelling the file dialog writes nothing.
    const QString other = Sample.Folder.filePath(QStringLiteral("cancelado.pdf"));
    Service->QueueModal([&](QDialog &dialog) {
        qobject_cast<QFileDialog *>(&dialog)->selectFile(other);
        return int(QDialog::Rejected);
    });
    preview.ExportAction()->trigger();
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(PreviewTest, PageSetUpPreparesThePagesAgainForTheNewSheet)
{
    Sample.Report.PrepareReport();
    const int portraitPages = Sample.Report.PreparedPageCount();
    TfrxPreviewForm preview(Sample.Report);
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
        EXPECT_EQ(preview.PageCount(), Sample.Report.PreparedPageCount());
        if (step.orientation == QPageLayout::Landscape) {
            EXPECT_GT(Sample.Report.PreparedPageCount(), portraitPages);
        } else {
            EXPECT_EQ(Sample.Report.PreparedPageCount(), portraitPages);
        }
        const bool refused = step.leftMargin == 270;
        EXPECT_EQ(Service->Calls().size(), refused ? 2u : 1u);
        if (refused) {
            EXPECT_EQ(Service->Calls().back().Text, QStringLiteral("Los márgenes no dejan espacio para el informe"));
        }
    }
}

} // namespace
