/*
 * Runs the modal lookup window from opening to result with scripted steps in place of a user. A
 * test queues what happens while a window is shown, then calls EjecutarCapturaLupa or
 * EjecutarCaptura; the step acts on the global Captura form and its return value ends the window.
 * The fixture's TVPField supplies the statement, column names and titles, and its Valores list
 * receives the accepted row, so the tests compare that list afterwards. Steps must be queued in
 * the order in which the windows appear, criteria before lookup. Form, connection and button
 * belong to Application, and SetUp builds them anew for each test.
 */
#include "library/DLLUFORM.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/DemoDatabaseFolder.h"
#include "tests/support/EmployeeLookup.h"
#include "tests/support/WidgetTestSupport.h"
#include "tests/platform/vcl/CutText.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/VNDBQbe.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VarnelDBgrid.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/hostlib/VNavegador.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

TStringList Lines(std::initializer_list<const char *> lines)
{
    TStringList list;
    for (const char *line : lines)
        list.Add(QString::fromUtf8(line));
    return list;
}

class DLLUFORMTest : public WidgetTest
{
protected:
    // CreateForm stores the new form in Captura, through which both the lookup functions and the
    // queued steps reach it.
    void SetUp() override
    {
        WidgetTest::SetUp();
        Application->CreateForm(Captura);

        connection = new SDCOMConnection(Application);
        connection->SetServerNameProperty("VReinpay.VReinpayDmr");
        button = new TVPField(Application);
        button->SetRemoteServer(connection);
        // Tests replace lines of this statement by position: 0 holds the select list and 7 the
        // condition on COD_EMPR.
        for (const QString &line : employeeLookupLines())
            button->SQL().Add(line);
        // Valores starts with the column names as its contents, so a cancelled lookup can be
        // recognised by finding them unchanged.
        for (const char *name : {"NRO_CONT", "COD_EMPL", "NOM_EMPL", "APE_EMPL", "COD_INTE"}) {
            button->Variables().Add(name);
            button->Valores().Add(name);
        }
        for (const char *title : {"Nro. Contrato", "Identificación", "Nombres", "Apellidos", "Cod. Interno"})
            button->Titulos().Add(QString::fromUtf8(title));
        button->SetTitulo(" Lista de Empleados");
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        // Cleared so that the next test does not meet pointers left by this one.
        Captura = nullptr;
        gSlTitulos = nullptr;
    }

    // The lookup window as the user has it: whatever the step does, then the result it
    // ended with.
    void WhenShown(std::function<void(TCaptura &)> step)
    {
        // The step is moved into the queue because it runs later, when the window is shown. A
        // dialog result of 0 means that the step ended nothing; it is returned as a cancel, so the
        // lookup does not stay open.
        Dialogs->QueueModal([step = std::move(step)](QDialog &dialog) {
            step(*Captura);
            return dialog.result() == 0 ? int(mrCancel) : dialog.result();
        });
    }
    void CancelWhenShown()
    {
        WhenShown([](TCaptura &captura) { captura.BitBtn2->Click(); });
    }

    // The modal windows shown, by object name or else by title.
    QStringList ModalWindows() const
    {
        QStringList names;
        for (const auto &call : Dialogs->Calls()) {
            if (call.Kind == TScriptedDialogService::TCallKind::Modal)
                names << (call.Text.isEmpty() ? call.Caption : call.Text);
        }
        return names;
    }

    static QStringList Values(const TStringList &list) { return list.Items(); }

    // Characters typed into the focused search edit, as the keyboard sends them.
    static void Type(TCaptura &captura, const QString &text)
    {
        QWidget *edit = captura.edtBusqueda->Widget();
        for (QChar character : text) {
            // Qt names letter keys by their capital, while the event's text keeps the character as
            // typed. One event per character lets the edit react to each, as the incremental
            // search needs.
            QKeyEvent press(QEvent::KeyPress, int(character.toUpper().unicode()), Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(edit, &press);
        }
    }

    // A key pressed on the keyboard: it reaches whichever control has the focus of the
    // active window.
    static void PressKey(TCaptura &captura, Qt::Key key)
    {
        // There is no focus widget until the window is active, so it is activated and the pending
        // events handled first. The assertion leaves just this helper, and the caller's step goes
        // on.
        QWidget &window = captura.Window();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    }

    // The cast is unchecked and holds as long as the grid's widget is a QTableView.
    static QTableView &GridView(TCaptura &captura) { return *static_cast<QTableView *>(captura.DBGrid1->Widget()); }

    static void SaveScreen(TCaptura &captura, const QString &name)
    {
        const QString folder = qEnvironmentVariable("REINPAY_BINARY_DIR", QDir::currentPath()) + "/screens";
        // Saving does not create folders, so the path is made first; one that exists is no error.
        QDir().mkpath(folder);
        EXPECT_TRUE(captura.Window().grab().save(folder + "/" + name + ".png")) << name.toStdString();
    }

    TComApartment apartment;
    DemoDatabaseFolder folder;
    // Owned by Application, like the button, so the fixture does not delete them.
    SDCOMConnection *connection = nullptr;
    TVPField *button = nullptr;
};

TEST_F(DLLUFORMTest, LayoutOfTheStoredFormWithItsTabOrder)
{
    TCaptura &captura = *Captura;
    EXPECT_EQ(captura.ClientWidth(), 721);
    EXPECT_EQ(captura.ClientHeight(), 409);
    EXPECT_EQ(captura.BorderStyle(), bsDialog);
    EXPECT_EQ(captura.Position(), poScreenCenter);
    // Tab order counts within one parent: the first seven controls share one, and the three
    // buttons start again at 0 in another.
    const struct
    {
        TWinControl *control;
        int tabOrder;
    } order[] = {
        {captura.Panel2, 0}, {captura.Panel1, 1}, {captura.CmbCampos, 2}, {captura.edtBusqueda, 3},
        {captura.edtValor, 4}, {captura.VNavegador1, 5}, {captura.DBGrid1, 6},
        {captura.BitBtnAceptar, 0}, {captura.BitBtn2, 1}, {captura.BitBtn3, 2},
    };
    for (const auto &o : order)
        EXPECT_EQ(o.control->TabOrder(), o.tabOrder) << o.control->Name().toStdString();
    // Default and Cancel make Enter accept and Esc cancel while another control has the focus,
    // which later tests rely on.
    EXPECT_TRUE(captura.BitBtnAceptar->Default());
    EXPECT_EQ(captura.BitBtnAceptar->ModalResult(), mrOk);
    EXPECT_TRUE(captura.BitBtn2->Cancel());
    EXPECT_EQ(captura.BitBtn2->ModalResult(), mrCancel);
    EXPECT_TRUE(captura.DBGrid1->ReadOnly());
    EXPECT_EQ(captura.CdsTmp->ProviderName(), "DtsPTemporal");
    EXPECT_TRUE(captura.VNDBQbe1->Flat());
    EXPECT_EQ(captura.VNDBQbe1->Caption(), "Query     ");
    EXPECT_EQ(captura.DBGrid1->Left(), 13);
    EXPECT_EQ(captura.DBGrid1->Width(), 546);
}

TEST_F(DLLUFORMTest, TagZeroListsEveryRowAtOnceAndAcceptReturnsTheValuesOfTheNamedColumns)
{
    button->SetTag(0);
    button->Variables().Clear();
    // The names differ from the columns in blanks, case and order: they are matched after trimming
    // and without regard to case, and the values come back in the order of this list, not of the
    // query.
    for (const char *name : {" nom_empl", "cod_empl ", "Nro_Cont"})
        button->Variables().Add(name);
    WhenShown([](TCaptura &captura) {
        EXPECT_EQ(captura.Caption(), " Lista de Empleados");
        ASSERT_EQ(captura.CdsTmp->RecordCount(), 6);
        EXPECT_TRUE(captura.BitBtnAceptar->Enabled());
        EXPECT_FALSE(captura.VNDBQbe1->Flat());
        EXPECT_EQ(captura.CdsTmp->FieldByName("COD_EMPL")->DisplayLabel(), "Identificación");
        // The combo shows the titles, while Codigos holds the matching column names used to choose
        // a search column.
        EXPECT_EQ(captura.CmbCampos->Items().Items(),
                  QStringList({"Nro. Contrato", "Identificación", "Nombres", "Apellidos", "Cod. Interno"}));
        EXPECT_EQ(UpperCase(captura.CmbCampos->Codigos().CommaText()), QString("NRO_CONT,COD_EMPL,NOM_EMPL,APE_EMPL,COD_INTE"));
        EXPECT_EQ(captura.CmbCampos->ItemIndex(), 0);
        const QString year = QString::number(QDate::currentDate().year());
        // For 2024 this reads "Versión 24.0 2024".
        EXPECT_EQ(captura.LblVersion->Caption(), "Versión " + year.right(2) + ".0 " + year);
        SaveScreen(captura, "lookup-employees");
        // The number is passed as a double because 3012345678 exceeds 2147483647, the largest
        // 32-bit signed integer.
        ASSERT_TRUE(captura.CdsTmp->Locate("COD_EMPL", Variant(3012345678.0), 0));
        captura.BitBtnAceptar->Click();
    });
    EXPECT_TRUE(EjecutarCapturaLupa(button));
    EXPECT_EQ(Values(button->Valores()), QStringList({"MARIA FERNANDA", "3012345678", "000000000101"}));
    EXPECT_EQ(ModalWindows(), QStringList({" Lista de Empleados"}));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
    EXPECT_FALSE(Captura->CdsTmp->Active());
}

// Each showing starts on "Aceptar", the first control in the tab order, whatever the
// last one ended on (closing the rows disables "Aceptar" while it has the focus).
TEST_F(DLLUFORMTest, EnterAcceptsEveryLookupInARow)
{
    button->SetTag(0);
    QStringList accepted;
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        WhenShown([row](TCaptura &captura) {
            captura.CdsTmp->SetRecNo(row);
            PressKey(captura, Qt::Key_Return);
        });
        EXPECT_TRUE(EjecutarCapturaLupa(button));
        // A repeated contract number would mean that Enter took an earlier row instead of the
        // current one.
        EXPECT_FALSE(accepted.contains(Values(button->Valores()).at(0)));
        accepted << Values(button->Valores()).at(0);
    }
    EXPECT_EQ(accepted.size(), 3);
    // No step is left over, so each of the three calls did show its window.
    EXPECT_EQ(Dialogs->PendingModals(), 0);
}

// The columns fit their values: a contract number shows whole, numbers stand on the
// right, the indicator column points at the current row; twice, as the second
// showing lays the grid out again.
TEST_F(DLLUFORMTest, EveryCellInSightShowsItsWholeText)
{
    button->SetTag(0);
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        WhenShown([showing](TCaptura &captura) {
            QTableView &view = GridView(captura);
            // The cells can be measured once the window is active and its pending layout events
            // are handled.
            captura.Window().activateWindow();
            QCoreApplication::processEvents();
            ASSERT_EQ(view.model()->rowCount(), captura.CdsTmp->RecordCount());
            ASSERT_GE(view.model()->rowCount(), 5);
            EXPECT_EQ(CutCells(view), QStringList());
            EXPECT_EQ(CutCaptions(captura.Window()), QStringList());
            EXPECT_TRUE(view.verticalHeader()->isVisible());
            EXPECT_GT(view.verticalHeader()->width(), 0);
            // Field indexes double as view columns, which holds while the grid shows the fields in
            // data set order.
            const int number = captura.CdsTmp->FieldByName("COD_EMPL")->Index();
            const int text = captura.CdsTmp->FieldByName("NOM_EMPL")->Index();
            // The role also carries the vertical alignment, which the mask removes.
            const auto alignment = [&view](int column) {
                return Qt::Alignment(view.model()->index(0, column).data(Qt::TextAlignmentRole).toInt())
                       & Qt::AlignHorizontal_Mask;
            };
            EXPECT_EQ(alignment(number), Qt::AlignRight);
            EXPECT_EQ(alignment(text), Qt::AlignLeft);
            // The contract number's column holds its twelve digits and no more room
            // than a few characters besides.
            const int contract = captura.CdsTmp->FieldByName("NRO_CONT")->Index();
            const int digits = view.fontMetrics().horizontalAdvance(QStringLiteral("000000000101"));
            EXPECT_GE(view.columnWidth(contract), digits);
            EXPECT_LT(view.columnWidth(contract), digits + 4 * view.fontMetrics().horizontalAdvance('0'));
            SaveScreen(captura, QStringLiteral("lookup-grid-%1").arg(showing));
            captura.BitBtn2->Click();
        });
        EXPECT_FALSE(EjecutarCapturaLupa(button));
    }
}

TEST_F(DLLUFORMTest, TagOneAsksForTheCriteriaFirstAndTextCriteriaMatchTheBeginning)
{
    button->SetTag(1);
    Dialogs->QueueModal([](QDialog &criteria) {
        EXPECT_EQ(criteria.objectName(), TVNDBQbe::NombreVentana());
        auto *name = criteria.findChild<QLineEdit *>("NOM_EMPL");
        // An ASSERT would not compile here, because it returns without a value and this step
        // returns an int; hence the check and the if.
        EXPECT_NE(name, nullptr);
        if (name)
            name->setText("carlos");
        return int(mrOk);
    });
    WhenShown([](TCaptura &captura) {
        // Both rows belong to one employee, with contracts 000000000201 and 000000000202;
        // accepting without moving takes the first.
        EXPECT_EQ(captura.CdsTmp->RecordCount(), 2);
        EXPECT_EQ(captura.CdsTmp->FieldByName("NOM_EMPL")->AsString(), "CARLOS ANDRES");
        captura.BitBtnAceptar->Click();
    });
    EXPECT_TRUE(EjecutarCapturaLupa(button));
    EXPECT_EQ(Values(button->Valores()),
              QStringList({"000000000201", "79456123", "CARLOS ANDRES", "PEREZ LOPEZ", "E002"}));
    EXPECT_EQ(ModalWindows(), QStringList({TVNDBQbe::NombreVentana(), " Lista de Empleados"}));

    // Criteria dismissed: the columns are there, no row, nothing to accept.
    Dialogs->QueueModal([](QDialog &) { return int(mrCancel); });
    WhenShown([](TCaptura &captura) {
        EXPECT_TRUE(captura.CdsTmp->Active());
        EXPECT_EQ(captura.CdsTmp->FieldCount(), 5);
        EXPECT_EQ(captura.CdsTmp->RecordCount(), 0);
        EXPECT_FALSE(captura.BitBtnAceptar->Enabled());
        captura.BitBtn2->Click();
    });
    EXPECT_FALSE(EjecutarCapturaLupa(button));
    // Still the contract number accepted in the first lookup.
    EXPECT_EQ(Values(button->Valores()).at(0), "000000000201");
}

// The structure-only opening appends " AND 1=0" after any line holding "where", in any
// case, even inside a word or a literal; otherwise " WHERE 1=0".
TEST_F(DLLUFORMTest, AnyLineHoldingWhereMakesTheCriteriaJoinWithAnd)
{
    const struct
    {
        TStringList sql;
        // The tag expected on VNDBQbe1 once the statement has been scanned: 1 when a line holds
        // "where", else 0. It is not the button's tag, which decides whether the criteria come
        // first; EjecutarCaptura asks for them in each case that opens, with either tag.
        int tag;
        // False where AND is appended to a statement that has no WHERE clause, which is not valid
        // SQL.
        bool opens;
    } cases[] = {
        {Lines({"SELECT cod_pais, nom_pais", "FROM gn_paise"}), 0, true},
        {Lines({"select cod_pais, nom_pais", "from gn_paise", "where cod_pais > 0"}), 1, true},
        {Lines({"SELECT cod_pais, nom_pais FROM gn_paise Where cod_pais = 57"}), 1, true},
        // "where" inside a literal still counts: the server then rejects the statement.
        {Lines({"SELECT 'nowhere' AS LUGAR, nom_pais", "FROM gn_paise"}), 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.Text().toStdString());
        const TStringList names = Lines({"NOM_PAIS"});
        TStringList values = Lines({"antes"});
        TStringList titles;
        if (c.opens) {
            Dialogs->QueueModal([](QDialog &) { return int(mrCancel); }); // the criteria
            WhenShown([&c](TCaptura &captura) {
                EXPECT_EQ(captura.VNDBQbe1->Tag(), c.tag);
                EXPECT_EQ(captura.CdsTmp->RecordCount(), 0);
                captura.BitBtn2->Click();
            });
            EXPECT_FALSE(EjecutarCaptura(connection, c.sql, names, values, titles, "Paises"));
        } else {
            // Nothing is queued, since the exception comes before any window is shown.
            EXPECT_THROW(EjecutarCaptura(connection, c.sql, names, values, titles, "Paises"), EDatabaseError);
            EXPECT_EQ(Captura->VNDBQbe1->Tag(), c.tag);
        }
        EXPECT_EQ(Values(values), QStringList({"antes"}));
        // The rows are closed after the exception as well, so the next pass begins from a closed
        // data set.
        EXPECT_FALSE(Captura->CdsTmp->Active());
        EXPECT_EQ(Dialogs->PendingModals(), 0);
    }

    // After a statement the server refused, the next lookup runs as ever.
    button->SetTag(0);
    WhenShown([](TCaptura &captura) {
        EXPECT_EQ(captura.CdsTmp->RecordCount(), 6);
        captura.BitBtnAceptar->Click();
    });
    EXPECT_TRUE(EjecutarCapturaLupa(button));
}

TEST_F(DLLUFORMTest, WithoutRowsOnlyCancelEndsTheLookupAndTheValuesStay)
{
    button->SetTag(0);
    button->SQL().SetStrings(7, "       C.COD_EMPR = 99");
    WhenShown([](TCaptura &captura) {
        EXPECT_EQ(captura.CdsTmp->RecordCount(), 0);
        EXPECT_FALSE(captura.BitBtnAceptar->Enabled());
        // Called directly, as the disabled button does not guard this path: the handler itself has
        // to notice that there is no row.
        captura.DBGrid1DblClick(captura.DBGrid1);
        EXPECT_FALSE(gBoDobleClick);
        EXPECT_TRUE(captura.Window().isVisible()) << "a double click without rows closed the window";
        captura.BitBtn2->Click();
    });
    EXPECT_FALSE(EjecutarCapturaLupa(button));
    EXPECT_EQ(Values(button->Valores()), QStringList({"NRO_CONT", "COD_EMPL", "NOM_EMPL", "APE_EMPL", "COD_INTE"}));
}

TEST_F(DLLUFORMTest, ADoubleClickAcceptsTheRowThoughTheWindowEndsWithCancel)
{
    button->SetTag(0);
    int modalResult = mrNone;
    // Queued without WhenShown because the test needs the dialog's own result. The double click
    // ends the window with mrCancel, and acceptance travels in gBoDobleClick instead, so a caller
    // that looked at the modal result alone would take it for a cancel.
    Dialogs->QueueModal([&modalResult](QDialog &dialog) {
        TCaptura &captura = *Captura;
        // The same employee also has contract 000000000201, so just the contract number tells that
        // the right row was returned.
        EXPECT_TRUE(captura.CdsTmp->Locate("NRO_CONT", Variant("000000000202"), 0));
        captura.DBGrid1DblClick(captura.DBGrid1);
        modalResult = dialog.result();
        return dialog.result();
    });
    EXPECT_TRUE(EjecutarCapturaLupa(button));
    EXPECT_EQ(modalResult, mrCancel);
    EXPECT_TRUE(gBoDobleClick);
    EXPECT_EQ(Values(button->Valores()),
              QStringList({"000000000202", "79456123", "CARLOS ANDRES", "PEREZ LOPEZ", "E002"}));
}

TEST_F(DLLUFORMTest, CancellingKeepsTheValuesOfTheLastAcceptedLookup)
{
    button->SetTag(0);
    CancelWhenShown();
    EXPECT_FALSE(EjecutarCapturaLupa(button));
    EXPECT_EQ(Values(button->Valores()), QStringList({"NRO_CONT", "COD_EMPL", "NOM_EMPL", "APE_EMPL", "COD_INTE"}));

    WhenShown([](TCaptura &captura) {
        captura.CdsTmp->Last();
        captura.BitBtnAceptar->Click();
    });
    ASSERT_TRUE(EjecutarCapturaLupa(button));
    const QStringList accepted = Values(button->Valores());
    EXPECT_EQ(accepted.size(), 5);

    // Esc is the cancel button.
    WhenShown([](TCaptura &captura) {
        // Moves away from the last row, accepted before, so that values taken from the current row
        // would show as a difference.
        captura.CdsTmp->First();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Esc is sent to the search edit: it has to reach the cancel button from there.
        QCoreApplication::sendEvent(captura.edtBusqueda->Widget(), &escape);
    });
    EXPECT_FALSE(EjecutarCapturaLupa(button));
    EXPECT_EQ(Values(button->Valores()), accepted);
}

TEST_F(DLLUFORMTest, TitlesThatDoNotMatchTheColumnsAreReportedAtEachOpeningAndLabelNothing)
{
    button->SetTag(0);
    // Four columns against three titles. A count that differs leaves the labels at the field
    // names, even for the columns that have a title, while the combo uses the titles it has and
    // falls back on the field name for the fourth.
    button->SQL().SetStrings(0, "SELECT C.NRO_CONT, C.COD_EMPL, B.NOM_EMPL, B.APE_EMPL");
    button->Titulos().Clear();
    for (const char *title : {"Contrato", "Cédula", "Nombres"})
        button->Titulos().Add(QString::fromUtf8(title));
    WhenShown([](TCaptura &captura) {
        for (int i = 0; i < captura.CdsTmp->FieldCount(); ++i) {
            const TField *field = captura.CdsTmp->Fields(i);
            EXPECT_EQ(field->DisplayLabel(), field->FieldName());
        }
        EXPECT_EQ(captura.CmbCampos->Items().Items(),
                  QStringList({"Contrato", QString::fromUtf8("Cédula"), "Nombres",
                               captura.CdsTmp->Fields(3)->FieldName()}));
        EXPECT_EQ(UpperCase(captura.CdsTmp->Fields(3)->FieldName()), "APE_EMPL");
        captura.BitBtn2->Click();
    });
    EXPECT_FALSE(EjecutarCapturaLupa(button));
    // The structure-only opening and the opening with every row.
    EXPECT_EQ(Shown(), QStringList({"[Error en TITULOS][Falta definicion de titulos]",
                                       "[Error en TITULOS][Falta definicion de titulos]"}));
}

TEST_F(DLLUFORMTest, IncrementalSearchConvertsToTheColumnsTypeAndLocatesByBeginning)
{
    button->SetTag(0);
    WhenShown([](TCaptura &captura) {
        TDataSet &rows = *captura.CdsTmp;
        captura.edtBusqueda->SetFocus();
        const struct
        {
            const char *column;
            const char *typed;
            const char *expectedText;
            const char *expectedEmployee; // of the current row afterwards; "" the row stays
        } cases[] = {
            {"NOM_EMPL", "ca", "ca", "CARLOS ANDRES"},
            {"NOM_EMPL", "JoSe", "JoSe", "JOSE LUIS"},
            {"NOM_EMPL", "zz", "zz", ""},
            {"APE_EMPL", "to", "to", "ANA LUCIA"},
            {"COD_EMPL", "3012345678", "3012345678", "MARIA FERNANDA"},
            {"COD_EMPL", "3012345678a", "3012345678", "MARIA FERNANDA"}, // restored, no message
            {"COD_EMPL", "x", "", ""},
            {"NRO_CONT", "000000000301", "000000000301", "JOSE LUIS"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.column) + " " + c.typed);
            // Starting each case on the first row makes "the row stays" checkable.
            rows.First();
            const QString first = rows.FieldByName("NOM_EMPL")->AsString();
            captura.CmbCampos->SeleccionarCodigo(c.column);
            // The handler is called by hand after the column is chosen in code. Each expected text
            // holds just what its own case typed, so the search text must start empty again here.
            captura.CmbCamposClick(captura.CmbCampos);
            // A filler that shows whether a rejected character empties this field: after
            // "3012345678a" the a does not convert, the text returns to "3012345678" and the field
            // is cleared. Text that converts, found or not, leaves it alone.
            captura.edtValor->SetText("valor");
            Type(captura, QString::fromLatin1(c.typed));
            EXPECT_EQ(captura.edtBusqueda->Text(), c.expectedText);
            const QString expected = QString::fromLatin1(c.expectedEmployee);
            EXPECT_EQ(rows.FieldByName("NOM_EMPL")->AsString(), expected.isEmpty() ? first : expected);
            const bool restored = QString::fromLatin1(c.typed) != QString::fromLatin1(c.expectedText);
            EXPECT_EQ(captura.edtValor->Text().isEmpty(), restored);
        }

        // Search by value: the value becomes the search text.
        captura.CmbCampos->SeleccionarCodigo("NOM_EMPL");
        // The text being replaced is kept in gStBusquedaAnt, and "ana" is then searched as if
        // typed.
        captura.edtBusqueda->SetText("MAR");
        captura.edtValor->SetText("ana");
        captura.SpeedButton1Click(captura.SpeedButton1);
        EXPECT_EQ(gStBusquedaAnt, "MAR");
        EXPECT_EQ(captura.edtBusqueda->Text(), "ana");
        EXPECT_EQ(rows.FieldByName("NOM_EMPL")->AsString(), "ANA LUCIA");
        SaveScreen(captura, "lookup-search");
        captura.BitBtn2->Click();
    });
    EXPECT_FALSE(EjecutarCapturaLupa(button));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
}

// The typed text, once converted to the column's type, is the beginning of the
// column's text, for numbers as for texts; a date, which converts only whole, is
// found through the search by value.
TEST_F(DLLUFORMTest, IncrementalSearchFindsTheConvertedValueAsTheBeginningOfEveryColumnType)
{
    button->SetTag(0);
    button->SQL().Clear();
    for (const char *line : {"SELECT NRO_CONT, COD_EMPL, COD_GPRO, SUE_BASI, FEC_INGR", "  FROM NM_CONTR",
                             " WHERE COD_EMPR = 1", " ORDER BY NRO_CONT"})
        button->SQL().Add(line);
    // An empty title list is accepted without a message, unlike a list of the wrong length.
    button->Titulos().Clear();
    WhenShown([](TCaptura &captura) {
        TDataSet &rows = *captura.CdsTmp;
        ASSERT_GE(rows.RecordCount(), 3);
        // Reading a value moves the current row, so the row a search starts from is set after the
        // last use of this helper.
        const auto text = [&rows](int row, const char *column) {
            rows.SetRecNo(row);
            return rows.FieldByName(column)->AsString();
        };
        // The shortest beginning of the row's value that no earlier row's value has;
        // empty when an earlier row holds the same value.
        const auto ownBeginning = [&text](int row, const char *column) {
            // A search finds the first row that matches, so only earlier rows can get in the way.
            // With 45 in row 1 and 47 in row 2, "4" would stop at row 1, so row 2 needs "47".
            const QString whole = text(row, column);
            for (int length = 1; length <= whole.size(); ++length) {
                bool shared = false;
                for (int before = 1; before < row && !shared; ++before)
                    shared = text(before, column).startsWith(whole.left(length), Qt::CaseInsensitive);
                if (!shared)
                    return whole.left(length);
            }
            return QString();
        };
        int searched = 0;
        for (int row = rows.RecordCount(); row >= 1; --row) {
            const QString contract = text(row, "NRO_CONT");
            for (const char *column : {"COD_EMPL", "COD_GPRO", "SUE_BASI", "NRO_CONT", "FEC_INGR"}) {
                const bool date = QByteArray(column) == "FEC_INGR";
                // A date is given whole, as part of one does not convert; it is still skipped when
                // an earlier row has the same date, because the search would stop there.
                const QString typed = date ? text(row, column) : ownBeginning(row, column);
                if (typed.isEmpty() || (date && ownBeginning(row, column).isEmpty()))
                    continue;
                SCOPED_TRACE(std::string(column) + " " + typed.toStdString());
                // The search starts away from its target, on row 1 or, for row 1 itself, on the
                // last; otherwise a search that moved nothing would pass.
                rows.SetRecNo(row == 1 ? rows.RecordCount() : 1);
                captura.CmbCampos->SeleccionarCodigo(column);
                captura.CmbCamposClick(captura.CmbCampos);
                if (date) {
                    captura.edtValor->SetText(typed);
                    captura.SpeedButton1Click(captura.SpeedButton1);
                } else {
                    captura.edtBusqueda->SetFocus();
                    Type(captura, typed);
                }
                EXPECT_EQ(captura.edtBusqueda->Text(), typed);
                EXPECT_EQ(rows.FieldByName("NRO_CONT")->AsString(), contract);
                ++searched;
            }
        }
        // Guards against data in which so many values are skipped that little is tested: with 3
        // rows, at least 6 of the 15 possible searches must have run.
        EXPECT_GE(searched, 2 * rows.RecordCount());
        // "3012345678" is found from its first digits; a letter after them goes.
        const struct
        {
            const char *column;
            const char *typed;
            const char *expectedText;
        } cases[] = {{"COD_EMPL", "301", "301"}, {"COD_EMPL", "301x", "301"}, {"SUE_BASI", "45a", "45"}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.column) + " " + c.typed);
            rows.Last();
            captura.CmbCampos->SeleccionarCodigo(c.column);
            captura.CmbCamposClick(captura.CmbCampos);
            Type(captura, QString::fromLatin1(c.typed));
            EXPECT_EQ(captura.edtBusqueda->Text(), c.expectedText);
            EXPECT_EQ(rows.FieldByName("COD_EMPL")->AsString(), "3012345678");
        }
        captura.BitBtn2->Click();
    });
    EXPECT_FALSE(EjecutarCapturaLupa(button));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
}

TEST_F(DLLUFORMTest, ABlankShortDateFormatBecomesDayMonthYearAndStays)
{
    // The lookup writes the format back to this global setting, so the original is kept and
    // restored for the tests that follow.
    const QString saved = FormatSettings.ShortDateFormat;
    const struct
    {
        QString before;
        QString after;
    } cases[] = {{"  ", "dd/MM/yyyy"}, {"", "dd/MM/yyyy"}, {"yyyy-mm-dd", "yyyy-mm-dd"}};
    button->SetTag(0);
    for (const auto &c : cases) {
        FormatSettings.ShortDateFormat = c.before;
        WhenShown([&c](TCaptura &captura) {
            EXPECT_EQ(captura.VNDBQbe1->FormatoFecha(), c.after);
            EXPECT_TRUE(captura.VNDBQbe1->BusquedaParcial());
            captura.BitBtn2->Click();
        });
        EjecutarCapturaLupa(button);
        EXPECT_EQ(FormatSettings.ShortDateFormat, c.after);
    }
    FormatSettings.ShortDateFormat = saved;
}

TEST_F(DLLUFORMTest, AnEmptyColumnNameEndsTheCollectionAndTheLookupStillAccepts)
{
    button->SetTag(0);
    button->Variables().Clear();
    // Collection stops at the blank second name, so NOM_EMPL after it is not returned. The message
    // counts lines from one, and the five old values are replaced by the single one collected.
    for (const char *name : {"NRO_CONT", "  ", "NOM_EMPL"})
        button->Variables().Add(name);
    WhenShown([](TCaptura &captura) {
        captura.CdsTmp->Locate("NRO_CONT", Variant("000000000101"), 0);
        captura.BitBtnAceptar->Click();
    });
    EXPECT_TRUE(EjecutarCapturaLupa(button));
    EXPECT_EQ(Shown(), QStringList({"[Error en VARIABLES][Linea (2) vacia ]"}));
    EXPECT_EQ(Values(button->Valores()), QStringList({"000000000101"}));
}

// A column the query does not return: the user reads the data set's error, the window
// stays open, and whoever cancels finds the values as they were.
TEST_F(DLLUFORMTest, AColumnTheQueryLacksIsReportedAndTheWindowStays)
{
    button->SetTag(0);
    button->Variables().Clear();
    for (const char *name : {"NRO_CONT", "NO_EXISTE"})
        button->Variables().Add(name);
    const TStringList before = button->Valores();
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "accept");
        // Drops the messages of the previous pass, so that the count of one below belongs to this
        // pass.
        Dialogs->ClearCalls();
        WhenShown([doubleClick](TCaptura &captura) {
            captura.CdsTmp->First();
            if (doubleClick) {
                // The handler is called without the event loop around it; RunHandler lets the
                // error end as a message, which the test expects, instead of leaving the step.
                RunHandler([&] { captura.DBGrid1DblClick(captura.DBGrid1); });
            } else {
                // Enter in the value edit reaches "Aceptar", the default button.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                QCoreApplication::sendEvent(captura.edtValor->Widget(), &enter);
            }
            EXPECT_TRUE(captura.Window().isVisible());
            // The flag stays down when the values cannot be collected, so the cancel that follows
            // is not taken for an acceptance.
            EXPECT_FALSE(gBoDobleClick);
            captura.BitBtn2->Click();
        });
        EXPECT_FALSE(EjecutarCapturaLupa(button));
        ASSERT_EQ(Shown().size(), 1);
        EXPECT_TRUE(Shown().at(0).contains("NO_EXISTE")) << Shown().at(0).toStdString();
        EXPECT_EQ(button->Valores(), before);
    }
}

} // namespace
