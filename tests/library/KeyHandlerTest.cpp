/*
 * Tests ProcesarTecla, which takes a form as sender and changes the key it is given in place.
 * Letters a to z become capitals. Enter moves on: in a grid it selects the next column and the key
 * stays 13, elsewhere it moves the focus to the next control and the key becomes 0. Three tests
 * call the handler directly on the form built in SetUp, and the last sends Qt key events to an
 * edit so that they pass through the form's key preview.
 */
#include "library/KeyHandler.h"

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

#include <memory>

namespace {

// A form as the suite builds them: two edits and a grid of three columns, in this tab
// order, and a second grid whose columns name a field the data set lacks.
class KeyHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TApplication::Create();
        Application->SetDialogService(std::make_unique<TScriptedDialogService>());
        // The form belongs to Application and the controls and data to the form, so the
        // application has to be created first, and the fixture deletes none of these pointers
        // itself.
        form = new TForm(Application);
        edit1 = AddEdit("Edit1");
        edit2 = AddEdit("Edit2");

        data = new TClientDataSet(form);
        data->FieldDefs().Add("NRO_CONT", ftString, 12);
        data->FieldDefs().Add("COD_EMPL", ftFloat);
        data->FieldDefs().Add("NOM_EMPL", ftString, 40);
        data->CreateDataSet();
        source = new TDataSource(form);
        source->SetDataSet(data);

        // No columns are added here, so this grid shows the three fields of the data set.
        grid = AddGrid();
        gridWithUnknownColumn = AddGrid();
        // The first two names exist in the data set and the third does not, which gives three
        // columns but only two fields.
        for (const char *name : {"NRO_CONT", "COD_EMPL", "NO_EXISTE"})
            gridWithUnknownColumn->Columns().Add()->SetFieldName(name);
        gridWithUnknownColumn->LayoutChanged();
    }
    void TearDown() override { TApplication::Destroy(); }

    TEdit *AddEdit(const QString &name)
    {
        auto *edit = new TEdit(form);
        edit->SetName(name);
        edit->SetParent(form);
        edit->SetTabStop(true);
        return edit;
    }
    TDBGrid *AddGrid()
    {
        auto *dbGrid = new TDBGrid(form);
        dbGrid->SetParent(form);
        dbGrid->SetTabStop(true);
        dbGrid->SetDataSource(source);
        return dbGrid;
    }

    TForm *form = nullptr;
    TEdit *edit1 = nullptr;
    TEdit *edit2 = nullptr;
    TClientDataSet *data = nullptr;
    TDataSource *source = nullptr;
    TDBGrid *grid = nullptr;
    TDBGrid *gridWithUnknownColumn = nullptr;
};

TEST_F(KeyHandlerTest, EnterMovesToTheNextColumnOrControlAndLettersAToZBecomeCapitals)
{
    enum TActive { None, InEdit1, InGrid, InGridWithUnknownColumn };
    // Grid rows start from selectedBefore: 0 goes to 1, 1 to 2, and 2 wraps to 0. The letter rows
    // test the edges of the range: the characters just before 'a' and just after 'z' stay, and so
    // do accented letters, which the handler does not capitalize.
    const struct
    {
        const char *what;
        TActive active;
        int selectedBefore;
        char16_t key;
        char16_t expectedKey;
        int expectedSelected; // -1: no grid involved
        TActive expectedActive;
    } cases[] = {
        {"Enter in the first column", InGrid, 0, 13, 13, 1, InGrid},
        {"Enter in the middle column", InGrid, 1, 13, 13, 2, InGrid},
        {"Enter in the last column wraps", InGrid, 2, 13, 13, 0, InGrid},
        {"Enter past the last field wraps", InGridWithUnknownColumn, 2, 13, 13, 0, InGridWithUnknownColumn},
        {"Enter in an edit", InEdit1, -1, 13, 0, -1, None /* edit2, checked below */},
        {"letter in a grid", InGrid, 1, u'b', u'B', 1, InGrid},
        {"a", InEdit1, -1, u'a', u'A', -1, InEdit1},
        {"z", InEdit1, -1, u'z', u'Z', -1, InEdit1},
        {"capital stays", InEdit1, -1, u'Q', u'Q', -1, InEdit1},
        {"eñe", InEdit1, -1, u'ñ', u'ñ', -1, InEdit1},
        {"a acute", InEdit1, -1, u'á', u'á', -1, InEdit1},
        {"u diaeresis", InEdit1, -1, u'ü', u'ü', -1, InEdit1},
        {"before a", InEdit1, -1, u'`', u'`', -1, InEdit1},
        {"after z", InEdit1, -1, u'{', u'{', -1, InEdit1},
        {"digit", InEdit1, -1, u'7', u'7', -1, InEdit1},
        {"Backspace", InEdit1, -1, 8, 8, -1, InEdit1},
        {"Tab", InEdit1, -1, 9, 9, -1, InEdit1},
        {"line feed", InEdit1, -1, 10, 10, -1, InEdit1},
    };
    const auto control = [this](TActive active) -> TWinControl * {
        switch (active) {
        case InEdit1: return edit1;
        case InGrid: return grid;
        case InGridWithUnknownColumn: return gridWithUnknownColumn;
        case None: break;
        }
        return nullptr;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, since Enter in an edit leaves the focus on edit2.
        form->SetActiveControl(control(c.active));
        // A dynamic_cast gives null for an edit, and the column checks are then skipped.
        auto *dbGrid = dynamic_cast<TDBGrid *>(control(c.active));
        if (dbGrid) {
            dbGrid->SetSelectedIndex(c.selectedBefore);
            // Makes sure that the grid accepted the index, above all column 2 of the grid that has
            // only two fields. Otherwise the wrap to 0 would prove nothing.
            ASSERT_EQ(dbGrid->SelectedIndex(), c.selectedBefore);
        }
        QChar key(c.key);
        ProcesarTecla(form, key);
        EXPECT_EQ(key.unicode(), c.expectedKey);
        if (dbGrid) {
            EXPECT_EQ(dbGrid->SelectedIndex(), c.expectedSelected);
        }
        // The table has no value for edit2, so this one outcome is checked by hand.
        if (c.active == InEdit1 && c.key == 13)
            EXPECT_EQ(form->ActiveControl(), edit2);
        else
            EXPECT_EQ(form->ActiveControl(), control(c.expectedActive));
    }
    // Confirms that the wrapping row above really started past the last field.
    EXPECT_EQ(gridWithUnknownColumn->FieldCount(), 2);
}

TEST_F(KeyHandlerTest, EnterWithNoActiveControlStillMovesToTheFirstControl)
{
    form->SetActiveControl(nullptr);
    QChar key(13);
    ProcesarTecla(form, key);
    EXPECT_TRUE(key.isNull());
    // With nothing active the search begins at the start of the tab order, where edit1 was added
    // first.
    EXPECT_EQ(form->ActiveControl(), edit1);
}

// Wired to a control's own event, the handler refuses before it looks at the key.
TEST_F(KeyHandlerTest, ASenderThatIsNoFormIsAnInvalidCast)
{
    // A null sender is refused in the same way as a control that is no form.
    for (TComponent *sender : {static_cast<TComponent *>(edit1), static_cast<TComponent *>(grid),
                               static_cast<TComponent *>(nullptr)}) {
        for (char16_t code : {char16_t(13), u'a'}) {
            QChar key(code);
            EXPECT_THROW(ProcesarTecla(sender, key), EInvalidCast);
            // The key must come out untouched, for Enter as well as for a letter.
            EXPECT_EQ(key.unicode(), code);
        }
    }
}

// Through the form's key preview, as a process form hands every key to it: the edit
// receives the capital, and Enter never reaches it.
TEST_F(KeyHandlerTest, WithKeyPreviewTheFocusedEditReceivesTheChangedKey)
{
    form->SetKeyPreview(true);
    form->SetOnKeyPress([](TComponent *sender, QChar &key) { ProcesarTecla(sender, key); });
    form->Window().show();
    form->Window().activateWindow();
    QApplication::setActiveWindow(&form->Window());
    // Lets the window be shown and activated before the focus is set, as focus depends on an
    // active window.
    QCoreApplication::processEvents();
    edit1->SetFocus();
    QCoreApplication::processEvents();

    for (const QString &typed : {QString("ab"), QString("ñ1"), QString("\r")}) {
        for (QChar character : typed) {
            // Qt names letter keys by their capital, so 'a' is sent with the code of 'A'. The
            // event's text remains the lower-case letter, so a capital in the edit can only come
            // from the handler.
            const int code = character == QChar(13) ? int(Qt::Key_Return) : int(character.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(character));
            // Events go to edit1 whatever has the focus. Enter comes last, so nothing is typed
            // after the focus has moved.
            QCoreApplication::sendEvent(edit1->Widget(), &press);
        }
    }
    EXPECT_EQ(edit1->Text(), QString::fromUtf8("ABñ1"));
    EXPECT_EQ(form->ActiveControl(), edit2);
    EXPECT_TRUE(edit2->Text().isEmpty());
}

} // namespace
