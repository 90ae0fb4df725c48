/*
 * Paints real forms into images and checks them for what a reader would see. The first test fills
 * a form with controls and a small data set, grabs the window, and looks for cut captions, cut
 * cells and a current row out of view. The second grabs the same group box with and without its
 * panels and compares the caption pixel by pixel. Both save a picture to a screens folder, taken
 * from an environment variable or, if that is not set, from the current directory. Layout must be
 * complete before the form is shown and grabbed, since the checks read the final geometry.
 */
#include "tests/support/QStringPrinter.h"
#include "tests/support/WidgetTestSupport.h"
#include "tests/platform/vcl/CutText.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/SpeedButton.h"
#include "platform/vcl/TabSheet.h"

#include <QDir>
#include <QTableView>
#include <QImage>
#include <QPixmap>

#include <vector>

namespace {

// Here the caller gives the full bounds, because the picture depends on exact sizes. The form owns
// the control even when it sits on a tab sheet, group box or panel.
template <class T>
T *Put(TForm *form, TWinControl *parent, int left, int top, int width, int height)
{
    auto *control = new T(form);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

TEST_F(WidgetTest, FormWithEveryControlKindIsPaintedToAPicture)
{
    auto *form = new TForm(Application);
    form->SetCaption("Controles");
    form->SetBounds(0, 0, 520, 360);

    Put<TLabel>(form, form, 10, 12, 100, 16)->SetCaption("Fecha Liquidación");
    auto *date = Put<TEdit>(form, form, 120, 10, 100, 21);
    date->SetText("01/02/2024");
    auto *locked = Put<TEdit>(form, form, 230, 10, 100, 21);
    locked->SetText("Bloqueado");
    locked->SetEnabled(false);
    locked->SetColor(clBtnFace);
    auto *lookup = Put<TSpeedButton>(form, form, 335, 8, 28, 25);
    lookup->SetCaption("...");
    lookup->SetFlat(true);
    auto *combo = Put<TComboBox>(form, form, 370, 10, 140, 21);
    combo->AddItem("Concepto 10");
    combo->SetItemIndex(0);

    auto *kind = Put<TRadioGroup>(form, form, 10, 40, 300, 45);
    kind->SetCaption(" Tipo de Liquidación ");
    kind->SetColumns(3);
    kind->SetItems(QStringList{"Normal", "Integral", "Jubilación"});
    kind->SetItemIndex(0);

    auto *pages = Put<TPageControl>(form, form, 10, 90, 500, 170);
    auto *options = new TTabSheet(form);
    options->SetCaption("Opciones Liquidación");
    // Joining the page control is what places the sheet; it gets no bounds of its own. The first
    // sheet added carries the controls that the picture shows.
    options->SetPageControl(pages);
    auto *progress = new TTabSheet(form);
    progress->SetCaption("Información de Progreso");
    progress->SetPageControl(pages);
    auto *simulate = Put<TCheckBox>(form, options, 10, 10, 120, 17);
    simulate->SetCaption("Simulación");
    simulate->SetChecked(true);
    auto *group = Put<TGroupBox>(form, options, 150, 5, 330, 60);
    group->SetCaption("  Prototipo de Liquidación  ");
    Put<TRadioButton>(form, group, 10, 20, 140, 17)->SetCaption("Dias Calendario");
    auto *commercial = Put<TRadioButton>(form, group, 160, 20, 140, 17);
    commercial->SetCaption("Dias Comerciales");
    commercial->SetChecked(true);

    auto *data = new TClientDataSet(form);
    data->FieldDefs().Add("COD_EMPL", ftInteger);
    data->FieldDefs().Add("NOM_EMPL", ftString, 30);
    data->CreateDataSet();
    // Each Post leaves the new record current, so after the loop the data set stands on the fourth
    // one. The grid has to keep that row in sight although it is only 65 high.
    for (int i = 1; i <= 4; ++i) {
        data->Append();
        data->FieldByName("COD_EMPL")->SetAsInteger(1000 * i);
        data->FieldByName("NOM_EMPL")->SetAsString(QStringLiteral("Empleado %1").arg(i));
        data->Post();
    }
    auto *source = new TDataSource(form);
    source->SetDataSet(data);
    auto *grid = Put<TDBGrid>(form, options, 10, 70, 470, 65);
    grid->SetDataSource(source);

    auto *buttons = Put<TPanel>(form, form, 10, 270, 500, 45);
    buttons->SetBevelOuter(bvLowered);
    auto *accept = Put<TBitBtn>(form, buttons, 300, 8, 92, 29);
    accept->SetCaption("Aceptar");
    accept->SetDefault(true);
    auto *cancel = Put<TButton>(form, buttons, 400, 8, 92, 29);
    cancel->SetCaption("Cancelar");
    auto *status = Put<TLabel>(form, form, 10, 325, 200, 16);
    status->SetCaption("0 de 0");
    status->Font().SetColor(clNavy);
    status->Font().SetStyle(fsBold);

    form->Show();
    const QImage picture = form->Window().grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // A grab on a scaled screen has more pixels than the form has units: at a ratio of 2, 520 by
    // 360 becomes 1040 by 720.
    EXPECT_EQ(picture.size(), QSize(520, 360) * picture.devicePixelRatio());

    const QString folder = qEnvironmentVariable("REINPAY_BINARY_DIR", QDir::currentPath()) + "/screens";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/vcl-controls.png";
    ASSERT_TRUE(picture.save(file));
    // Reads the file back, so a save that reports success but leaves an unreadable picture is
    // still noticed.
    EXPECT_FALSE(QImage(file).isNull());
    // Something was painted: the picture is not one flat colour.
    const QRgb corner = picture.pixel(0, 0);
    bool varied = false;
    // Sampling each seventh pixel in both directions is enough to find a second colour, and the
    // loops stop at the first difference.
    for (int y = 0; y < picture.height() && !varied; y += 7) {
        for (int x = 0; x < picture.width() && !varied; x += 7)
            varied = picture.pixel(x, y) != corner;
    }
    EXPECT_TRUE(varied);

    // What a person reads there: every caption whole, every cell in sight whole, and
    // the grid's current row shown in full under its titles.
    EXPECT_EQ(CutCaptions(form->Window()), QStringList());
    // The cast is unchecked and relies on the grid's widget being a QTableView; a different widget
    // there would need this line changed.
    const auto &view = *static_cast<QTableView *>(grid->Widget());
    EXPECT_EQ(CutCells(view), QStringList());
    // Record numbers start at 1 and model rows at 0, so record 4 is row 3. The rectangle is in
    // viewport coordinates, where a negative top would mean the row is partly scrolled out above.
    const QRect current = view.visualRect(view.model()->index(data->RecNo() - 1, 0));
    EXPECT_GE(current.top(), 0);
    EXPECT_LE(current.bottom(), view.viewport()->height());
    for (const TLabel *label : {status}) {
        const QLabel *shown = qobject_cast<const QLabel *>(label->Widget());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), label->Caption());
    }
}

// The caption of a group box stays in sight above the panels aligned in it: its ink is
// the same with the panels as without them, and the panels still fit whole inside the
// frame.
TEST_F(WidgetTest, PanelsAlignedInAGroupBoxLeaveItsCaptionInSight)
{
    auto *form = new TForm(Application);
    form->Font().SetName("MS Sans Serif");
    form->Font().SetHeight(-11);
    form->SetBounds(0, 0, 507, 60);
    auto *group = Put<TGroupBox>(form, form, 0, 0, 507, 60);
    group->SetCaption(" Estadísticas ");
    std::vector<TPanel *> panels;
    // The two heights add up to 43 of the box's 60. With 2 kept for the frame at the bottom, that
    // leaves at most 15 above the panels for the caption.
    for (int height : {26, 17}) {
        auto *panel = new TPanel(form);
        panel->SetParent(group);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(clNavy);
        panel->SetHeight(height);
        panel->SetAlign(alTop);
        panels.push_back(panel);
    }
    form->Show();
    // Both pictures come from the same form and differ only in whether the panels are visible, so
    // a changed pixel in the caption is the panels' doing.
    const auto picture = [&](bool withPanels) {
        for (TPanel *panel : panels)
            panel->SetVisible(withPanels);
        return form->Window().grab().toImage();
    };
    const QImage bare = picture(false);
    // Taken second so that the panels stay visible for the checks on the live window further down.
    const QImage covered = picture(true);
    const QWidget *box = group->Widget();
    // The group box sits at 0, 0 in the form, so its own coordinates can be used on the window's
    // picture without a shift.
    const QRect caption = group->CaptionRect();
    // Sampled half way down the box while the panels are hidden, well below the caption text, so
    // it gives the plain background.
    const QRgb background = bare.pixel(caption.center().x(), box->height() / 2);
    int ink = 0;
    QStringList hidden;
    for (int y = caption.top(); y <= caption.bottom(); ++y) {
        for (int x = caption.left(); x <= caption.right(); ++x) {
            if (bare.pixel(x, y) == background)
                continue;
            ++ink;
            // Records the position of each covered pixel, so a failure lists where the caption was
            // painted over.
            if (covered.pixel(x, y) != bare.pixel(x, y))
                hidden << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    }
    // Without any ink the loop would compare nothing, and the empty list below would pass even
    // with no caption drawn.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(hidden, QStringList());
    EXPECT_EQ(CoveredGroupCaptions(form->Window()), QStringList());
    // The last panel is the lowest, so its bottom edge shows whether the whole stack still fits
    // above the frame.
    EXPECT_LE(panels.back()->Top() + panels.back()->Height(), box->height() - 2);
    const QString folder = qEnvironmentVariable("REINPAY_BINARY_DIR", QDir::currentPath()) + "/screens";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(covered.save(folder + "/vcl-group-caption.png"));
}

} // namespace
