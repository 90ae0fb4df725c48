/*
 * Works the inputs of the process form with real key presses and mouse clicks and checks what
 * their handlers do to neighbouring controls, data sets, messages and server calls. ProcessModule
 * supplies the form, records messages and calls, and answers modal dialogs from a queue. An answer
 * has to be queued before the click that opens its dialog, because that click does not return
 * until the dialog closes. Inputs on hidden pages cannot be clicked, so their state is set in code
 * or their handlers are called directly. Many steps build on the state left by the step before.
 */
#include "ProcessModule.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VarnelDBgrid.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/hostlib/VnFecha.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/TabSheet.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QTest>

namespace {

// Holds a fresh module for each test, with helpers that act on controls as a user would.
class ProcessFormInputs : public ::testing::Test
{
protected:
    // The window must be active, or focus and key events would not reach its edits. Both records
    // are cleared last, so that messages and calls from start-up and showing do not count in a
    // test.
    void SetUp() override
    {
        module.create();
        ShowActive(&Form().Window());
        module.dialogs().ClearCalls();
        module.clearCalls();
    }
    TFrmReinpay &Form() const { return module.form(); }

    // Types the text into the edit as the keyboard does, after emptying it.
    static void TypeInto(TEdit *edit, const QString &text)
    {
        // Select-all and Backspace empty the edit as a change of its own if it held text. A change
        // handler therefore sees the empty text first and then the text after each typed
        // character.
        edit->SetFocus();
        QWidget *widget = edit->Widget();
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_Backspace);
        QTest::keyClicks(widget, text);
    }
    // Leaves the focused control with Tab.
    static void Leave() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    // The item index is taken as the position among the child radio buttons.
    static void ClickItem(TRadioGroup *group, int index)
    {
        const QList<QRadioButton *> buttons = group->Widget()->findChildren<QRadioButton *>();
        // A fatal check in a helper ends the helper and not the calling test, which then goes on
        // without the click.
        ASSERT_GT(buttons.size(), index);
        // The click lands near the left edge, on the indicator. A radio button reacts to its
        // indicator and label, so the centre of a wide button could miss.
        QTest::mouseClick(buttons[index], Qt::LeftButton, Qt::NoModifier, QPoint(6, buttons[index]->height() / 2));
    }
    static void ClickOn(TControl *control)
    {
        QTest::mouseClick(control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(6, control->Height() / 2));
    }

    // The date chooser: pressed OK on the date, or closed without one.
    void ChooseDate(std::optional<QDate> date)
    {
        // The date is captured by value, because the answer runs later, when the dialog opens and
        // this call has returned.
        module.dialogs().QueueModal([date](QDialog &dialog) {
            if (!date)
                return int(mrCancel);
            dialog.findChild<QCalendarWidget *>(TVnFecha::NombreCalendario())->setSelectedDate(*date);
            return int(mrOk);
        });
    }
    QDate ChooserOpenedOn() const { return m_openedOn; }
    void RememberWhereTheChooserOpens()
    {
        // Cancels after reading the date, so that looking at the chooser does not change the edit.
        module.dialogs().QueueModal([this](QDialog &dialog) {
            m_openedOn = dialog.findChild<QCalendarWidget *>(TVnFecha::NombreCalendario())->selectedDate();
            return int(mrCancel);
        });
    }

    ProcessModule module;
    // An invalid date until a chooser opens, so a chooser that never appeared cannot match an
    // expected date.
    QDate m_openedOn;
};

// The cases run in order on one form, and a failed code keeps the name found before it: 99, 10 and
// X all still show the name of code 1. Code 10 begins with an existing code and is still not
// found, so the whole code has to match. X fails in the conversion, before a query is sent.
TEST_F(ProcessFormInputs, LeavingThePrototypeCodeChecksIt)
{
    TFrmReinpay &f = Form();
    const struct
    {
        const char *code;
        const char *name;    // EdtNomProt afterwards
        const char *message; // shown, or none
        bool queried;
    } cases[] = {
        {"", "", nullptr, false},
        {"1", "LIQUIDACION POR REINTEGRO", nullptr, true},
        {"99", "LIQUIDACION POR REINTEGRO", "El Prototipo de Liquidación [99] ... No Existe.", true},
        {"10", "LIQUIDACION POR REINTEGRO", "El Prototipo de Liquidación [10] ... No Existe.", true},
        {"X", "LIQUIDACION POR REINTEGRO", "'X' is not a valid integer value", false},
        {"2", "LIQUIDACION DEFINITIVA", nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared for each case, so that messages and calls belong to the code just typed.
        module.dialogs().ClearCalls();
        module.clearCalls();
        TypeInto(f.EdtCodProt, QString::fromUtf8(c.code));
        Leave();
        EXPECT_EQ(f.EdtNomProt->Text(), QString::fromUtf8(c.name));
        EXPECT_EQ(module.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        const std::vector<ServerCallRecord> opened = module.callsOf("DtsPNmTprot");
        // Fatal, since the lines below index the first call.
        ASSERT_EQ(opened.size(), c.queried ? 1u : 0u);
        if (c.queried) {
            EXPECT_EQ(opened[0].params.value(0).name, "COD_EMPR");
            EXPECT_EQ(opened[0].params.value(0).value, Variant(1));
        }
    }
}

TEST_F(ProcessFormInputs, ThePrototypeLookupFillsCodeAndName)
{
    TFrmReinpay &f = Form();
    // Runs while the lookup is open: it moves the grid's data set to the last row and accepts,
    // which yields code 2.
    module.dialogs().QueueModal([](QDialog &dialog) {
        Captura->DBGrid1->DataSource()->DataSet()->Last();
        Captura->BitBtnAceptar->Click();
        return dialog.result();
    });
    ClickOn(f.VPFNmTprot);
    EXPECT_EQ(f.VPFNmTprot->SQL().Items(),
              QStringList({"select cod_prot, nom_prot", "from nm_tprot", "where cod_empr =1 and", "tip_prot ='P'"}));
    EXPECT_EQ(f.EdtCodProt->Text(), "2");
    EXPECT_EQ(f.EdtNomProt->Text(), "LIQUIDACION DEFINITIVA");
    // The form's own data set must stand on the chosen record too, not just the two edits.
    EXPECT_EQ(DtmReinpay->QryNmTprot->FieldByName("nom_prot")->AsString().trimmed(), "LIQUIDACION DEFINITIVA");

    // Closed without a choice: nothing changes.
    module.dialogs().QueueModal([](QDialog &dialog) {
        Captura->BitBtn2->Click();
        // A result of 0 means the dialog has no button result yet, and it is passed on as mrCancel
        // so that the caller sees a cancelled lookup.
        return dialog.result() == 0 ? int(mrCancel) : dialog.result();
    });
    ClickOn(f.VPFNmTprot);
    EXPECT_EQ(f.EdtCodProt->Text(), "2");
    EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();
}

// Two lookups are at work: the data set is searched by number, the list by text. So 0105 finds
// record 105 but no list entry, while 210 finds both.
TEST_F(ProcessFormInputs, TheConceptCodeAndItsListKeepInStep)
{
    TFrmReinpay &f = Form();
    SClientDataSet &concepts = *DtmReinpay->QryNmConce;
    f.PageControl1->SetActivePage(f.TabSheet8);
    ASSERT_EQ(f.VnCmbConc->Codigos().Items(), QStringList({"1", "105", "210"}));
    EXPECT_EQ(f.VnCmbConc->Items()[1], "BONIFICACION POR REINTEGRO");
    // At the end, because filling the list walked through the whole set. A later match therefore
    // shows a real move.
    EXPECT_TRUE(concepts.Eof());

    // A code with leading zeros positions the list's data set but selects no entry.
    TypeInto(f.EdtCodConc, "0105");
    // Checked before the edit is left, since typing alone moves the data set.
    EXPECT_EQ(concepts.FieldByName("cod_conc")->AsInteger(), 105);
    Leave();
    EXPECT_EQ(f.VnCmbConc->ItemIndex(), -1);
    TypeInto(f.EdtCodConc, "210");
    Leave();
    EXPECT_EQ(f.VnCmbConc->ItemIndex(), 2);
    EXPECT_EQ(concepts.FieldByName("cod_conc")->AsInteger(), 210);
    EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();

    // Emptying raises nothing; a letter raises the conversion error at once.
    TypeInto(f.EdtCodConc, "");
    EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();
    TypeInto(f.EdtCodConc, "K");
    EXPECT_EQ(module.messages(), QStringList({"'K' is not a valid integer value"}));

    // Choosing an entry with the keyboard writes its code, which positions the set.
    module.dialogs().ClearCalls();
    // The edit still holds the K from the failed conversion. Home selects the first entry, whose
    // code replaces that text, and the change of the edit moves the data set.
    f.VnCmbConc->SetFocus();
    QTest::keyClick(f.VnCmbConc->Widget(), Qt::Key_Home);
    EXPECT_EQ(f.EdtCodConc->Text(), "1");
    EXPECT_EQ(concepts.FieldByName("cod_conc")->AsInteger(), 1);
    EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();
}

// Unlike the concept code, this edit converts an empty text as well and reports it as an error.
TEST_F(ProcessFormInputs, TheBasePrototypeCodeConvertsEveryTextTheEmptyOneIncluded)
{
    TFrmReinpay &f = Form();
    SClientDataSet &prototypes = *DtmReinpay->QryPrototipos;
    f.PageControl1->SetActivePage(f.TabSheet8);
    ASSERT_GT(f.VnCmbProt->Codigos().Count(), 0);
    const QString code = f.VnCmbProt->Codigos()[f.VnCmbProt->Codigos().Count() - 1];
    // Edit1 has to be empty at this point: clearing an existing text would raise the empty-text
    // error and break the message check below.
    TypeInto(f.Edit1, code);
    EXPECT_EQ(IntToStr(prototypes.FieldByName("COD_PROT")->AsInteger()), code);
    Leave();
    EXPECT_EQ(f.VnCmbProt->ItemIndex(), f.VnCmbProt->Codigos().Count() - 1);
    EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();

    f.Edit1->SetFocus();
    // End drops any selection and puts the caret last, so each Backspace removes one character.
    // The shorter codes on the way still convert, which is why exactly one message is expected,
    // for the empty text.
    QTest::keyClick(f.Edit1->Widget(), Qt::Key_End);
    for (int i = 0; i < code.size(); ++i)
        QTest::keyClick(f.Edit1->Widget(), Qt::Key_Backspace);
    EXPECT_EQ(module.messages(), QStringList({"'' is not a valid integer value"}));
    QTest::keyClicks(f.Edit1->Widget(), "b");
    // The key typed is a small b, but the message quotes a capital: the edit has turned it to
    // upper case before the conversion.
    EXPECT_EQ(module.messages().last(), "'B' is not a valid integer value");
}

// Item 0 opens the date edit and its picker and fills in 01/04/1978; item 1 locks both, greys the
// edit and empties it.
TEST_F(ProcessFormInputs, TheLawDateFollowsItsOption)
{
    TFrmReinpay &f = Form();
    f.PageControl1->SetActivePage(f.TabSheet8);
    ClickItem(f.RdoGrpLey78, 0);
    EXPECT_EQ(f.RdoGrpLey78->ItemIndex(), 0);
    EXPECT_TRUE(f.EdtFecLey->Enabled());
    EXPECT_TRUE(f.VnFecLey->Enabled());
    EXPECT_EQ(f.EdtFecLey->Color(), clWindow);
    EXPECT_EQ(f.EdtFecLey->Text(), "01/04/1978");

    // A date picked, then "Si" again: back to the law's date.
    ChooseDate(QDate(1980, 2, 29));
    ClickOn(f.VnFecLey);
    EXPECT_EQ(f.EdtFecLey->Text(), "29/02/1980");
    // Closing the chooser without a date must keep the picked one.
    ChooseDate(std::nullopt);
    ClickOn(f.VnFecLey);
    EXPECT_EQ(f.EdtFecLey->Text(), "29/02/1980");
    // Clicking the option that is already chosen changes nothing, so the test goes to the other
    // one first and then back.
    ClickItem(f.RdoGrpLey78, 1);
    ClickItem(f.RdoGrpLey78, 0);
    EXPECT_EQ(f.EdtFecLey->Text(), "01/04/1978");

    ClickItem(f.RdoGrpLey78, 1);
    EXPECT_FALSE(f.EdtFecLey->Enabled());
    EXPECT_FALSE(f.VnFecLey->Enabled());
    EXPECT_EQ(f.EdtFecLey->Color(), clSilver);
    EXPECT_TRUE(f.EdtFecLey->Text().isEmpty());
}

TEST_F(ProcessFormInputs, DatePickersAndTheirEdits)
{
    TFrmReinpay &f = Form();
    // The settlement date goes into three of the four bonus dates.
    TypeInto(f.EdtFecProc, "15/01/2025");
    for (TEdit *edit : {f.EdtFecInicPrimaL, f.EdtFecFinaPrimaL, f.EdtFecFinaPrimaE})
        EXPECT_EQ(edit->Text(), "15/01/2025") << edit->Name().toStdString();
    // The fourth bonus date does not follow the settlement date and still shows today.
    EXPECT_EQ(f.EdtFecInicPrimaE->Text(), DateToStr(Date()));

    // Leaving the edit hands its text to the picker as it stands.
    for (const char *text : {"15/01/2025", "", "31/02/2025", "HOY"}) {
        // None of these texts is checked on leaving: the empty one, the impossible 31 February and
        // the word HOY all reach the picker unchanged.
        TypeInto(f.EdtFecProc, QString::fromUtf8(text));
        Leave();
        EXPECT_EQ(f.VnFecha1->Fecha(), QString::fromUtf8(text));
    }

    // A double click opens the chooser on the edit's date; closing it without a date
    // leaves the edit alone, a chosen date takes its place.
    TypeInto(f.EdtFecProc, "20/02/2025");
    RememberWhereTheChooserOpens();
    QTest::mouseDClick(f.EdtFecProc->Widget(), Qt::LeftButton);
    EXPECT_EQ(ChooserOpenedOn(), QDate(2025, 2, 20));
    EXPECT_EQ(f.EdtFecProc->Text(), "20/02/2025");
    ChooseDate(QDate(2025, 2, 21));
    QTest::mouseDClick(f.EdtFecProc->Widget(), Qt::LeftButton);
    EXPECT_EQ(f.EdtFecProc->Text(), "21/02/2025");
    // A date taken from the chooser passes on to the bonus dates just as a typed one does.
    EXPECT_EQ(f.EdtFecFinaPrimaE->Text(), "21/02/2025");

    // The picker button as the mouse presses it.
    ChooseDate(QDate(2025, 3, 1));
    ClickOn(f.VnFecha1);
    EXPECT_EQ(f.EdtFecProc->Text(), "01/03/2025");
    ChooseDate(std::nullopt);
    ClickOn(f.VnFecha1);
    EXPECT_EQ(f.EdtFecProc->Text(), "01/03/2025");
    // The picker now holds its unknown value while the edit keeps 01/03/2025, so after a cancel
    // the two differ.
    EXPECT_EQ(f.VnFecha1->Fecha(), TVnFecha::Desconocida());
    // Four answers were queued, and none is left only if the chooser opened each time.
    EXPECT_EQ(module.dialogs().PendingModals(), 0);
}

// The hidden pages' inputs answer the code that changes them (the start-up and the
// company change); their handlers are called as that code calls them.
TEST_F(ProcessFormInputs, HiddenOptionsKeepEachOthersStates)
{
    TFrmReinpay &f = Form();
    // Setting the check in code runs the same handler as a click, which unlocks the dependent
    // options.
    f.ChckBoxIndem->SetChecked(true);
    for (TControl *control : std::initializer_list<TControl *>{f.RdoBtnIndemCalen, f.RdoBtnIndemComer, f.ChkFecRete,
                                                              f.ChkDiaRete, f.ChkDiaTrab, f.ChckRango,
                                                              f.ChckBaseReteMes, f.ChkBonificacion})
        EXPECT_TRUE(control->Enabled()) << control->Name().toStdString();
    // Unlocking also picks the first of the two indemnity options, so that one of them is set.
    EXPECT_TRUE(f.RdoBtnIndemCalen->Checked());

    // The two retention boxes exclude each other.
    f.ChkDiaRete->SetChecked(true);
    // Tried in both directions. ChkDiaRete ends up checked, which the later locking check relies
    // on.
    f.ChkFecRete->SetChecked(true);
    EXPECT_TRUE(f.ChkFecRete->Checked());
    EXPECT_FALSE(f.ChkDiaRete->Checked());
    f.ChkDiaRete->SetChecked(true);
    EXPECT_FALSE(f.ChkFecRete->Checked());

    // A range check unlocks its code edit and its lookup; the bonus check below does the same for
    // its own pair.
    f.ChckRango->SetChecked(true);
    EXPECT_TRUE(f.EdtCodIndem->Enabled());
    EXPECT_EQ(f.EdtNomTind->Color(), clWindow);
    EXPECT_TRUE(f.VPFNmTinde->Enabled());
    f.ChkBonificacion->SetChecked(true);
    EXPECT_TRUE(f.EdtCodBoni->Enabled());
    EXPECT_TRUE(f.VPFConcBoni->Enabled());

    // Unchecking the indemnity locks everything; the retention boxes keep their checks.
    f.ChckBoxIndem->SetChecked(false);
    EXPECT_FALSE(f.RdoBtnIndemCalen->Checked());
    EXPECT_FALSE(f.ChkDiaRete->Enabled());
    EXPECT_TRUE(f.ChkDiaRete->Checked());
    // ChckRango and ChkBonificacion were checked above, so for them this shows a check being
    // removed along with the lock.
    for (TCheckBox *box : {f.ChkDiaTrab, f.ChckRango, f.ChckBaseReteMes, f.ChkBonificacion}) {
        EXPECT_FALSE(box->Enabled()) << box->Name().toStdString();
        EXPECT_FALSE(box->Checked()) << box->Name().toStdString();
    }
    EXPECT_FALSE(f.EdtCodIndem->Enabled());
    // The two code edits are locked with different colours, one for the range and one for the
    // bonus.
    EXPECT_EQ(f.EdtCodIndem->Color(), clInactiveBorder);
    EXPECT_FALSE(f.EdtCodBoni->Enabled());
    EXPECT_EQ(f.EdtCodBoni->Color(), clBtnFace);
    EXPECT_FALSE(f.VPFConcBoni->Enabled());

    // The update box takes the simulation box out of play while it is checked.
    f.ChckBoxActualizar->SetChecked(true);
    // The simulation box loses its check and is disabled, so simulation and update cannot both be
    // on. Unchecking the update box frees it again.
    EXPECT_FALSE(f.ChckBxSimula->Checked());
    EXPECT_FALSE(f.ChckBxSimula->Enabled());
    EXPECT_TRUE(f.ChckVencimiento->Enabled());
    EXPECT_TRUE(f.PermisoActualizar());
    f.ChckBoxActualizar->SetChecked(false);
    EXPECT_TRUE(f.ChckBxSimula->Enabled());
    EXPECT_FALSE(f.ChckVencimiento->Enabled());
    EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();
}

// The handlers are called directly here, so an error reaches the test as an exception and is not
// shown as a message.
TEST_F(ProcessFormInputs, TheBonusConceptAndTheRangeOfTheHiddenPages)
{
    TFrmReinpay &f = Form();
    f.EdtCodBoni->SetText("105");
    f.EdtCodBoniExit(f.EdtCodBoni);
    EXPECT_EQ(f.EdtNomBonificacion->Text().trimmed(), "BONIFICACION POR REINTEGRO");
    f.EdtCodBoni->SetText("7");
    try {
        f.EdtCodBoniExit(f.EdtCodBoni);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        // An unknown code raises, and the name of the last good code, 105, stays in place.
        EXPECT_EQ(e.Message(), "Código Bonificación [7] ... No Existe.");
    }
    EXPECT_EQ(f.EdtNomBonificacion->Text().trimmed(), "BONIFICACION POR REINTEGRO");
    // The lookups for 105 and 7 may have left calls; without clearing them the empty-code check
    // would prove nothing.
    module.clearCalls();
    f.EdtCodBoni->SetText(QString());
    f.EdtCodBoniExit(f.EdtCodBoni);
    EXPECT_TRUE(module.calls().empty());

    // Only the query text is built here and no dialog opens. Both lookups are limited to company
    // 1.
    f.VPFConcBoniAssignSQL(f.VPFConcBoni);
    EXPECT_EQ(f.VPFConcBoni->SQL().Items(), QStringList({"select cod_conc, nom_conc", "from nm_conce", "where cod_empr =1"}));
    f.VPFNmTindeAssignSQL(f.VPFNmTinde);
    EXPECT_EQ(f.VPFNmTinde->SQL().Items(), QStringList({"select cod_tind, nom_tind", "from nm_tinde", "where cod_empr =1"}));

    // Accepts the last row, concept 210. The click handler then has to update the code, the name
    // and the position of QryNmConce together.
    module.dialogs().QueueModal([](QDialog &dialog) {
        Captura->DBGrid1->DataSource()->DataSet()->Last();
        Captura->BitBtnAceptar->Click();
        return dialog.result();
    });
    f.VPFConcBoniClick(f.VPFConcBoni);
    EXPECT_EQ(f.EdtCodBoni->Text(), "210");
    EXPECT_EQ(f.EdtNomBonificacion->Text().trimmed(), "PRIMA EXTRALEGAL");
    EXPECT_EQ(DtmReinpay->QryNmConce->FieldByName("cod_conc")->AsInteger(), 210);
}

} // namespace
