/*
 * Checks the controls wrapped around Qt widgets: which handlers run for code and for the user,
 * where handler errors go, page and alignment layout, fonts, timers and the screen cursor. The
 * fixture makes one form, and Make creates controls owned by that form inside it or inside a given
 * container. Tests act as code through the control's setters and as the user through the Qt widget
 * behind Widget(), then compare handler counts. The rules differ by control: check boxes and radio
 * groups report changes made by code, while combo boxes and page controls stay silent. Shown()
 * gives the error texts that ended in a box.
 */
#include "tests/support/QStringPrinter.h"
#include "tests/support/WidgetTestSupport.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/TabSheet.h"
#include "platform/vcl/Timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>
#include <vector>

namespace {

class ControlsTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the form below needs Application as its owner.
        WidgetTest::SetUp();
        Form = new TForm(Application);
        Form->SetName("FrmControles");
    }

    template <class T>
    T *Make(TWinControl *parent = nullptr)
    {
        // The form owns the control even when another container is its parent: the owner frees it,
        // the parent places it.
        auto *control = new T(Form);
        control->SetParent(parent ? parent : Form);
        return control;
    }

    TForm *Form = nullptr;
};

TEST_F(ControlsTest, CheckBoxSetByCodeRunsItsClickHandlerOnlyWhenTheStateChanges)
{
    auto *box = Make<TCheckBox>();
    int clicks = 0;
    box->SetOnClick([&](TComponent *) { ++clicks; });
    const struct {
        bool set;
        int clicks;
    } steps[] = {{false, 0}, {true, 1}, {true, 1}, {false, 2}, {false, 2}, {true, 3}};
    // A fresh box is unchecked, so setting false runs nothing. The changes to true, false and true
    // count 1, 2 and 3, and the repeats count nothing. The box ends checked, which is why the
    // click below clears it.
    for (const auto &step : steps) {
        box->SetChecked(step.set);
        EXPECT_EQ(box->Checked(), step.set);
        EXPECT_EQ(clicks, step.clicks) << step.set;
    }
    static_cast<QAbstractButton *>(box->Widget())->click(); // the user's click
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 4);
}

TEST_F(ControlsTest, ClickHandlerErrorReachesTheCodeThatSetTheStateButIsShownForTheUser)
{
    auto *box = Make<TCheckBox>();
    box->SetOnClick([](TComponent *) { throw Exception("Error en la simulación"); });
    // On this path the exception comes out of the setter, so no box is shown.
    EXPECT_THROW(box->SetChecked(true), Exception);
    EXPECT_TRUE(box->Checked()); // the state changed before the handler ran
    EXPECT_TRUE(Shown().isEmpty());
    // The same handler throws again, but on the user's path the error ends in a box and click()
    // returns normally.
    static_cast<QAbstractButton *>(box->Widget())->click();
    EXPECT_EQ(Shown(), QStringList{"Error en la simulación"});
}

TEST_F(ControlsTest, EditTextByCodeOrByTypingRunsTheChangeHandler)
{
    auto *edit = Make<TEdit>();
    QStringList changes;
    // Reads the text inside the handler, so the control must already hold the new value when it
    // runs.
    edit->SetOnChange([&](TComponent *) { changes << edit->Text(); });
    edit->SetText("01/02/2024");
    edit->SetText("01/02/2024"); // the same text: no change
    edit->SetText("");
    EXPECT_EQ(changes, (QStringList{"01/02/2024", ""}));

    // A widget gets the keyboard focus only in an active window, and the key below is sent to
    // whatever has the focus.
    ShowActive(&Form->Window());
    edit->SetFocus();
    TypeKey(QApplication::focusWidget(), QChar('7'));
    EXPECT_EQ(changes.last(), "7");

    edit->SetCharCase(ecUpperCase);
    edit->SetMaxLength(3);
    // Case and length limit apply to text set by code too: "abcdef" is cut to three letters and
    // raised to "ABC".
    edit->SetText("abcdef");
    EXPECT_EQ(edit->Text(), "ABC");
    edit->SetOnChange([](TComponent *) { throw Exception("Código inválido"); });
    edit->SetText("x"); // a change is a window notification: its error is shown
    EXPECT_EQ(Shown(), QStringList{"Código inválido"});
    edit->SetReadOnly(true);
    EXPECT_TRUE(static_cast<QLineEdit *>(edit->Widget())->isReadOnly());
}

TEST_F(ControlsTest, RadioGroupItemIndexRunsTheClickHandlerOnEveryChange)
{
    auto *group = Make<TRadioGroup>();
    group->SetCaption(" Tipo de Liquidación ");
    group->SetColumns(3);
    group->SetItems(QStringList{"Normal", "Integral", "Jubilación"});
    QList<int> seen;
    group->SetOnClick([&](TComponent *) { seen << group->ItemIndex(); });

    const struct {
        int set;
        int index;
    } steps[] = {{0, 0}, {0, 0}, {2, 2}, {7, -1}, {1, 1}};
    // Index 7 lies beyond the three items and becomes -1, which counts as a change. Setting 0
    // twice runs the handler once, so seen holds 0, 2, -1, 1.
    for (const auto &step : steps) {
        group->SetItemIndex(step.set);
        EXPECT_EQ(group->ItemIndex(), step.index);
    }
    EXPECT_EQ(seen, (QList<int>{0, 2, -1, 1}));
    const auto buttons = group->Widget()->findChildren<QRadioButton *>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons[1]->isChecked());
    // Clicking the third Qt button is the user's path; it moves the index and runs the same
    // handler.
    buttons[2]->click();
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(seen.last(), 2);
}

TEST_F(ControlsTest, RadioButtonsOfOneParentExcludeEachOtherAndCodeMayUncheckThem)
{
    auto *panel = Make<TPanel>();
    auto *calendar = Make<TRadioButton>(panel);
    auto *commercial = Make<TRadioButton>(panel);
    int clicks = 0;
    calendar->SetOnClick([&](TComponent *) { ++clicks; });
    calendar->SetChecked(true);
    // Both buttons share the panel as parent, so checking one clears the other.
    commercial->SetChecked(true);
    EXPECT_FALSE(calendar->Checked());
    calendar->SetChecked(true);
    calendar->SetChecked(false); // the platform lets code clear the checked one
    EXPECT_FALSE(calendar->Checked());
    EXPECT_FALSE(commercial->Checked());
    // The handler ran on the two occasions calendar became checked; losing the mark, to the other
    // button or by code, ran nothing.
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, PageControlTabsVisibilityActivePageAndChangeEvent)
{
    auto *pages = Make<TPageControl>();
    pages->SetBounds(0, 0, 300, 200);
    std::vector<TTabSheet *> sheets;
    for (const char *caption : {"Opciones Liquidación", "Vacaciones", "Información de Progreso"}) {
        auto *sheet = new TTabSheet(Form);
        sheet->SetCaption(caption);
        // The sheet belongs to the form but joins the pages here. The order of joining gives the
        // page index, and the first to join becomes active.
        sheet->SetPageControl(pages);
        sheets.push_back(sheet);
    }
    auto *edit = Make<TEdit>(sheets[1]);
    int changes = 0;
    pages->SetOnChange([&](TComponent *) { ++changes; });

    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(sheets[2]->PageIndex(), 2);
    EXPECT_FALSE(edit->CanFocus()); // on a page that is not showing

    pages->SetActivePage(sheets[1]);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_TRUE(edit->CanFocus());
    EXPECT_EQ(changes, 0); // code, not the user

    // The active page is number 1, so hiding its tab moves on to page 2 and not back to 0, again
    // without the change handler.
    sheets[1]->SetTabVisible(false); // the active page's tab hides: the next one shows
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_FALSE(pages->TabWidget()->isTabVisible(1));
    EXPECT_EQ(sheets[1]->PageIndex(), 1); // a hidden tab keeps its place
    EXPECT_EQ(changes, 0);

    // Going through Qt's tab bar counts as the user's act, so this is the first change reported.
    pages->TabWidget()->tabBar()->setCurrentIndex(0); // the user picks a tab
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pages->ActivePageIndex(), 0);

    sheets[0]->SetEnabled(false); // the page's contents lock, its tab does not
    EXPECT_FALSE(sheets[0]->Widget()->isEnabled());
    EXPECT_TRUE(pages->TabWidget()->isTabEnabled(0));

    auto *other = new TPageControl(Form);
    auto *stranger = new TTabSheet(Form);
    stranger->SetPageControl(other);
    // The sheet belongs to another page control, so it is refused instead of leaving the active
    // page unclear.
    EXPECT_THROW(pages->SetActivePage(stranger), Exception);
}

// Pages that go take their tabs with them by code: neither freeing the active page nor
// freeing the page control with its pages reaches the change handler.
TEST_F(ControlsTest, FreeingPagesRunsNoChangeHandler)
{
    const struct
    {
        const char *name;
        bool wholeControl;
    } cases[] = {{"the active page", false}, {"the page control with its pages", true}};
    for (const auto &c : cases) {
        auto *pages = Make<TPageControl>();
        std::vector<TTabSheet *> sheets;
        for (const char *caption : {"Opciones Liquidación", "Vacaciones"}) {
            auto *sheet = new TTabSheet(Form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
        // In the first case the page control outlives this loop pass, so the handler shares
        // ownership of the counter instead of pointing at a local that would be gone.
        const auto changes = std::make_shared<int>(0);
        pages->SetOnChange([changes](TComponent *) { ++*changes; });
        if (c.wholeControl) {
            delete pages;
        } else {
            // The freed page was the active one; the remaining page takes over without a change
            // being reported.
            delete sheets[0];
            EXPECT_EQ(pages->PageCount(), 1) << c.name;
            EXPECT_EQ(pages->ActivePage(), sheets[1]) << c.name;
        }
        EXPECT_EQ(*changes, 0) << c.name;
    }
}

TEST_F(ControlsTest, ComboBoxUserChoiceRunsClickThenChange)
{
    auto *combo = Make<TComboBox>();
    combo->SetItems([] {
        TStringList items;
        items.Add("Identificación");
        items.Add("Nombres");
        return items;
    }());
    QStringList events;
    combo->SetOnClick([&](TComponent *) { events << "click"; });
    combo->SetOnChange([&](TComponent *) { events << "change"; });
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_TRUE(events.isEmpty()); // code runs nothing
    auto *qt = static_cast<QComboBox *>(combo->Widget());
    // Qt emits activated for a user's choice and not for a change by code, so raising it by hand
    // plays the user.
    emit qt->activated(0);
    EXPECT_EQ(events, (QStringList{"click", "change"}));
    // "Nom" begins the item "Nombres", but a partial match selects nothing.
    qt->setEditText("Nom"); // typed text that matches no chosen item
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ControlsTest, LabelCaptionFontAndRightAlignment)
{
    auto *label = Make<TLabel>();
    label->SetBounds(100, 10, 80, 16);
    label->SetAlignment(taRightJustify);
    // The new caption may resize the label. With right alignment the left edge moves instead, so
    // 100 + 80 = 180 must still hold.
    label->SetCaption("0 de 0");
    EXPECT_EQ(label->Left() + label->Width(), 180); // the right edge stays
    label->Font().SetStyle(fsBold);
    label->Font().SetColor(clNavy);
    EXPECT_TRUE(label->Widget()->font().bold());
    EXPECT_EQ(label->Widget()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    // A negative height counts pixels, so -11 gives 11; the bold style set earlier must survive
    // the change.
    label->Font().SetHeight(-11); // the platform's pixel height
    EXPECT_EQ(label->Widget()->font().pixelSize(), 11);
    EXPECT_TRUE(label->Widget()->font().bold());
    // A size is in points and replaces the pixel height set before.
    label->Font().SetSize(14);
    EXPECT_EQ(label->Widget()->font().pointSize(), 14);
}

TEST_F(ControlsTest, AlignedChildrenFillTheParentEdgesInOrder)
{
    Form->SetBounds(0, 0, 507, 181);
    auto *top = Make<TPanel>();
    top->SetHeight(89);
    // Top alignment keeps the height just set and takes position and width from the parent.
    top->SetAlign(alTop);
    auto *middle = Make<TPanel>();
    middle->SetHeight(60);
    middle->SetAlign(alTop);
    auto *rest = Make<TPanel>();
    rest->SetAlign(alClient);
    EXPECT_EQ(QRect(top->Left(), top->Top(), top->Width(), top->Height()), QRect(0, 0, 507, 89));
    EXPECT_EQ(QRect(middle->Left(), middle->Top(), middle->Width(), middle->Height()), QRect(0, 89, 507, 60));
    // The rest begins at 89 + 60 = 149 and gets 181 - 149 = 32 of height.
    EXPECT_EQ(QRect(rest->Left(), rest->Top(), rest->Width(), rest->Height()), QRect(0, 149, 507, 32));
    // A hidden panel gives up its strip, so the next one moves up to 0.
    top->SetVisible(false);
    EXPECT_EQ(middle->Top(), 0);
}

// Aligned children share the parent's client area: inside a panel's bevel, below a
// group box's caption and inside its frame, the whole of a page or a form; their own
// bounds still count from the parent's corner.
TEST_F(ControlsTest, AlignedChildrenShareTheClientAreaOfTheirParent)
{
    Form->SetBounds(0, 0, 400, 300);
    Form->Show();
    Form->Font().SetName("MS Sans Serif");
    Form->Font().SetHeight(-11);
    auto *pages = Make<TPageControl>();
    // Placed by bounds and not aligned, so the page control and the group box take no space away
    // from the aligned panels in the form case.
    pages->SetBounds(0, 150, 400, 150);
    auto *sheet = new TTabSheet(Form);
    sheet->SetPageControl(pages);
    const auto panel = [this](TPanelBevel bevel) {
        auto *made = Make<TPanel>();
        made->SetBevelOuter(bevel);
        made->SetBounds(0, 0, 200, 100);
        return made;
    };
    auto *group = Make<TGroupBox>();
    group->SetBounds(0, 0, 200, 100);
    group->SetCaption(" Estadísticas ");
    // Measured from the widget's real font, so the expected rectangle follows whatever face the
    // machine supplies.
    const int captionLine = QFontMetrics(group->Widget()->font()).height();
    const struct
    {
        const char *parent;
        TWinControl *control;
        // The area left for aligned children, in the parent's coordinates. A one-pixel bevel turns
        // 200 x 100 into 198 x 98 at (1, 1). The group box loses 2 pixels at each side and at the
        // bottom, and the caption line plus 2 at the top, hence a height of 96 - captionLine.
        QRect client;
    } cases[] = {
        {"raised panel", panel(bvRaised), QRect(1, 1, 198, 98)},
        {"lowered panel", panel(bvLowered), QRect(1, 1, 198, 98)},
        {"panel without bevel", panel(bvNone), QRect(0, 0, 200, 100)},
        {"group box", group, QRect(2, captionLine + 2, 196, 96 - captionLine)},
        {"tab sheet", sheet, QRect(QPoint(0, 0), sheet->Widget()->size())},
        {"form", Form, QRect(0, 0, 400, 300)},
    };
    for (const auto &c : cases) {
        auto *top = Make<TPanel>(c.control);
        top->SetHeight(20);
        top->SetAlign(alTop);
        auto *rest = Make<TPanel>(c.control);
        rest->SetAlign(alClient);
        auto *placed = Make<TPanel>(c.control);
        // Without alignment the bounds count from the parent's corner, so this panel may lie over
        // a bevel or caption line.
        placed->SetBounds(5, 6, 10, 10);
        EXPECT_EQ(top->Widget()->geometry(), QRect(c.client.topLeft(), QSize(c.client.width(), 20))) << c.parent;
        EXPECT_EQ(rest->Widget()->geometry(), c.client.adjusted(0, 20, 0, 0)) << c.parent;
        EXPECT_EQ(placed->Widget()->geometry(), QRect(5, 6, 10, 10)) << c.parent;
        // The group box is used again below and must be empty for its new top panel.
        delete top;
        delete rest;
        delete placed;
    }
    // A group box's caption line follows its font.
    auto *top = Make<TPanel>(group);
    top->SetHeight(20);
    top->SetAlign(alTop);
    // Changing the font alone has to lay the children out again; nothing else asks for it here.
    group->Font().SetHeight(-20);
    EXPECT_EQ(top->Top(), QFontMetrics(group->Widget()->font()).height() + 2);
    EXPECT_GT(top->Top(), captionLine + 2);
}

// The Windows faces the forms ask for are drawn with the Linux fonts of the same
// widths; the name read back stays the one set.
TEST_F(ControlsTest, WindowsFontNamesAreDrawnWithTheirMetricTwins)
{
    const struct
    {
        const char *name;
        const char *drawn;
    } cases[] = {
        {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},       {"Tahoma", "Liberation Sans"},
        {"Verdana", "Liberation Sans"},       {"arial", "Liberation Sans"},       {"MS Serif", "Liberation Serif"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}, {"DejaVu Sans", "DejaVu Sans"},
    };
    auto *label = Make<TLabel>();
    for (const auto &c : cases) {
        label->Font().SetName(c.name);
        EXPECT_EQ(label->Font().Name(), QString(c.name));
        // QFontInfo reports the face really used, so the Liberation and DejaVu fonts must be
        // installed where this runs. Lower-case "arial" shows that letter case is ignored, and
        // DejaVu Sans stays itself.
        EXPECT_EQ(QFontInfo(label->Widget()->font()).family(), QString(c.drawn)) << c.name;
    }
}

TEST_F(ControlsTest, TimerMadeOnAnotherThreadFiresOnTheUserInterfaceThread)
{
    TTimer *timer = nullptr;
    // The making thread has ended before the timer starts. A Qt timer needs the event loop of its
    // thread, so this one has to belong to the user interface thread to tick at all.
    std::thread maker([&] { timer = new TTimer(nullptr); });
    maker.join();
    // The timer has no owner, so the test frees it.
    std::unique_ptr<TTimer> owned(timer);

    QEventLoop loop;
    QThread *firedOn = nullptr;
    int ticks = 0;
    timer->SetInterval(5);
    timer->SetOnTimer([&](TComponent *) {
        firedOn = QThread::currentThread();
        // Stops the timer from inside its own handler on the second tick, so a third would show up
        // in the count.
        if (++ticks == 2) {
            timer->SetEnabled(false);
            loop.quit();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a bound, not a measurement
    loop.exec();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(firedOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(timer->Active());

    timer->SetEnabled(true);
    timer->SetInterval(0);
    EXPECT_FALSE(timer->Active()); // no interval, no ticks
}

TEST_F(ControlsTest, TimerHandlerErrorIsShownAndTheTimerKeepsRunning)
{
    TTimer timer(nullptr);
    QEventLoop loop;
    int ticks = 0;
    timer.SetInterval(5);
    timer.SetOnTimer([&](TComponent *) {
        // quit() must come before the throw, which leaves the handler; it only asks the loop to
        // end, so this second error is still shown.
        if (++ticks == 2)
            loop.quit();
        throw EDatabaseError("CdsGnRgpro: Field 'COD_EMPL' not found");
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(Shown().size(), 2);
    // An error in the handler does not switch the timer off.
    EXPECT_TRUE(timer.Active());
}

TEST_F(ControlsTest, ScreenCursorOverridesTheApplicationCursorUntilDefault)
{
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crSQLWait);
    // Qt keeps override cursors on a stack. One return to the default must clear them fully, so
    // the second cursor has to replace the first and not pile on top of it.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

} // namespace
