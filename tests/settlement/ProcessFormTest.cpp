/*
 * Checks the settlement form as create() leaves it, then how it behaves when worked by hand. The
 * first tests compare tables of expected values with the controls, the lookup buttons and the
 * start-up data. The later ones show the window and use mouse clicks and keys sent to the focused
 * widget, covering layout, keyboard route, tab changes and the lock during a run. Modal dialogs
 * are answered by functions that must be queued before the key that opens the dialog, since that
 * key press returns only once the dialog is closed.
 */
#include "ProcessModule.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/Gauge.h"
#include "platform/hostlib/VNDBQbe.h"
#include "platform/hostlib/VNotas.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/hostlib/VnFecha.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/TabSheet.h"

#include "library/DLLUFORM.h"
#include "platform/hostlib/VarnelDBgrid.h"
#include "platform/vcl/ScriptedDialogService.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTest>

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QPixmap>
#include <QTabBar>
#include <QWidget>

namespace {

// Tries the control types in turn and returns the caption of the first that fits. An edit gives
// its text instead, so a table can state an empty edit as "". Any other type gives an empty text.
QString CaptionOf(const TControl *control)
{
    if (auto *c = dynamic_cast<const TCheckBox *>(control))
        return c->Caption();
    if (auto *c = dynamic_cast<const TLabel *>(control))
        return c->Caption();
    if (auto *c = dynamic_cast<const TButton *>(control))
        return c->Caption();
    if (auto *c = dynamic_cast<const TTabSheet *>(control))
        return c->Caption();
    if (auto *c = dynamic_cast<const TRadioGroup *>(control))
        return c->Caption();
    if (auto *c = dynamic_cast<const TRadioButton *>(control))
        return c->Caption();
    if (auto *c = dynamic_cast<const TGroupBox *>(control))
        return c->Caption();
    if (auto *c = dynamic_cast<const TEdit *>(control))
        return c->Text();
    return QString();
}

// Unlike a fixture with a SetUp, this one creates no form: each test calls module.create() itself,
// and Form() is of use only after that.
class ProcessFormTest : public ::testing::Test
{
protected:
    TFrmReinpay &Form() const { return module.form(); }

    ProcessModule module;
};

TEST_F(ProcessFormTest, LayoutGivesEveryControlItsCaptionVisibilityAndLock)
{
    module.create();
    TFrmReinpay &f = Form();
    EXPECT_EQ(f.Name(), "FrmReinpay");
    EXPECT_EQ(f.Caption(), "GESTION ADMON. REC. HUMANOS - Nómina - Liquidación por Reintegro");
    EXPECT_EQ(f.HelpContext(), 560300102);
    EXPECT_EQ(f.ClientWidth(), 682);
    EXPECT_EQ(f.ClientHeight(), 461);
    EXPECT_EQ(f.NotasVarnel->TituloForma(), "Liquidación por Reintegro");
    // The notes component carries a form name that differs from the Name() checked above, so the
    // two are pinned separately.
    EXPECT_EQ(f.NotasVarnel->Forma(), "FrmDefpay");

    // A null caption means the caption is not compared, as for lookup and date buttons, while ""
    // demands an empty text. The flags are the control's own: TabShtRango counts as visible here
    // although the table of pages further down expects its tab to be hidden.
    const struct
    {
        TControl *control;
        const char *caption;
        bool visible;
        bool enabled;
    } controls[] = {
        {f.Label1, "Fecha Liquidación", true, true},
        {f.Label2, "Fecha Pago", false, false},
        {f.EdtFecPago, nullptr, false, false},
        {f.VnFecha6, nullptr, false, false},
        {f.RdoGrpTip_Liq, " Tipo de Liquidación ", false, false},
        {f.LblNroCont, "Nro. Contrato", true, true},
        {f.LblCodEmpl, "Identificación", true, true},
        {f.Label15, "Nombres", true, true},
        {f.Label16, "Apellidos", true, true},
        {f.Label17, "Cod. Interno", true, true},
        {f.TabSheet1, "Opciones Liquidación", true, true},
        {f.TabShtRango, "Rango Indemnización", true, true},
        {f.TabShtVaca, "Vacaciones", true, true},
        {f.TabSheet3, "Primas", true, true},
        {f.TabSheet2, "Liquidacion", true, true},
        {f.TabSheet8, "Bonificaciones", true, true},
        {f.TbsGrdProgreso, "Información de Progreso", true, true},
        {f.ChckBxSimula, "Simulación", true, true},
        {f.ChckBoxActualizar, "Actualizar Contratos", false, true},
        {f.ChcBorraPreno, "&Borrar Prenómina", false, true},
        {f.ChckVencimiento, "Actualiza Fec.Venc.", false, true},
        {f.GrpPrototipo, "  Prototipo de Liquidación  ", true, true},
        {f.LblCOD_PROT, "Código", true, true},
        {f.Label5, "Forma de Pago de las", true, true},
        {f.Label6, "Vacaciones", true, true},
        {f.ChkDescarta31, "Descartar dia 31 para pago", true, true},
        {f.ChkDia30Hab, "Dia Habil dias 30", true, true},
        {f.LblConcepto, "Concepto", true, true},
        {f.LblPrototipo, "Prototipo Base", true, true},
        {f.CBAnterior, "Cumple Dia Anterior", true, true},
        {f.RdoGrpLey78, "  Validar Ley Año 78 ", true, true},
        {f.Label13, "Fecha de Ley", true, true},
        {f.EdtFecLey, "", true, false},
        {f.VnFecLey, nullptr, true, false},
        {f.Label14, "Último Empleado Liquidado:", true, true},
        {f.LblNomEmpl, "Último Empleado", true, true},
        {f.Label3, "Tiempo Transcurrido:", true, true},
        {f.LblItemActual, "0 de 0", true, true},
        {f.BitBtnActualizar, "Actualizar", true, true},
        {f.VNDBQbe1, nullptr, false, false},
        {f.BitBtnError, "&Errores", true, false},
        {f.ChckBoxIndem, "Indemnización", true, true},
        {f.RdoBtnIndemCalen, "Dias Calendario", true, false},
        {f.RdoBtnIndemComer, "Dias Comerciales", true, false},
        {f.ChkDiaTrab, "Rango con mes completo", true, false},
        {f.LblCOD_TIND, "Código Rango", true, true},
        {f.EdtCodIndem, "", true, false},
        {f.EdtNomTind, "", true, false},
        {f.VPFNmTinde, nullptr, true, false},
        {f.ChckBaseReteMes, "Base Retención por Mes", true, false},
        {f.ChkFecRete, "Mes Anterior a fec.Proceso", true, false},
        {f.ChkDiaRete, "Día Anterior a fec.Proceso", true, false},
        {f.ChckRango, "Seleccionar Rango", true, false},
        {f.ChkBonificacion, "Registra Bonificación", true, false},
        {f.GrpFecRete, " Fecha Retención ", true, true},
        {f.Label11, "Concepto Bonificación", true, true},
        {f.EdtCodBoni, "", true, false},
        {f.EdtNomBonificacion, "", true, false},
        {f.VPFConcBoni, nullptr, true, false},
        {f.LblCOD_PROT1, "Prototipo de Liquidación", true, true},
        {f.GrpPrimaLegal, "  Prima Legal  ", true, true},
        {f.GrpPrimaExtra, "  Prima ExtraLegal  ", true, true},
    };
    for (const auto &c : controls) {
        SCOPED_TRACE(c.control->Name().toStdString());
        // Without this test a null pointer would be compared as an empty text.
        if (c.caption) {
            EXPECT_EQ(CaptionOf(c.control), QString::fromUtf8(c.caption));
        }
        EXPECT_EQ(c.control->Visible(), c.visible);
        EXPECT_EQ(c.control->Enabled(), c.enabled);
    }

    // Tabs: two hidden from the start, the progress tab hidden by the company change.
    const struct
    {
        TTabSheet *page;
        bool tabVisible;
    } pages[] = {{f.TabSheet1, true}, {f.TabShtRango, false}, {f.TabShtVaca, true}, {f.TabSheet3, false},
                 {f.TabSheet2, true}, {f.TabSheet8, true},     {f.TbsGrdProgreso, false}};
    // Must hold before Pages(i) is read, and makes a page added to the form fail until it is
    // listed above.
    ASSERT_EQ(f.PageControl1->PageCount(), int(std::size(pages)));
    for (int i = 0; i < int(std::size(pages)); ++i) {
        // Compares by position, so the order of the tabs is part of what is fixed.
        EXPECT_EQ(f.PageControl1->Pages(i), pages[i].page);
        EXPECT_EQ(pages[i].page->TabVisible(), pages[i].tabVisible) << pages[i].page->Name().toStdString();
    }
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    EXPECT_TRUE(f.PageControl1->MultiLine());

    // The employee row is filled only by the lookup.
    for (TEdit *edit : {f.EdtNroCont, f.EdtCodEmpl, f.EdtNmbEmpl, f.EdtApeEmpl, f.EdtCodInte})
        EXPECT_TRUE(edit->ReadOnly()) << edit->Name().toStdString();
    // The three locked edits have three different colours, so each is checked on its own. This one
    // has equal red, green and blue parts.
    EXPECT_EQ(f.EdtFecLey->Color(), TColor(0xE9E9E9));
    EXPECT_EQ(f.EdtCodIndem->Color(), clInactiveBorder);
    EXPECT_EQ(f.EdtCodBoni->Color(), clBtnFace);
    EXPECT_EQ(f.RdoGrpTip_Liq->Items().Items(), QStringList({"Normal", "Integral", "Jubilación"}));
    EXPECT_EQ(f.RdoGrpTip_Liq->Columns(), 3);
    EXPECT_EQ(f.RdoGrpTip_Liq->ItemIndex(), 0);
    EXPECT_EQ(f.RdoGrpVaca->Items().Items(), QStringList({"Días Calendario", "Días Hábiles"}));
    // Index 0 selects "Días Calendario".
    EXPECT_EQ(f.RdoGrpVaca->ItemIndex(), 0);
    EXPECT_EQ(f.RdoGrpLey78->Items().Items(), QStringList({"Si", "No"}));
    // Index 1 selects "No", so the check of the law is off until the user asks for it.
    EXPECT_EQ(f.RdoGrpLey78->ItemIndex(), 1);
    EXPECT_TRUE(f.ChkDescarta31->Checked());
    EXPECT_FALSE(f.ChkDia30Hab->Checked());
    EXPECT_EQ(f.GgePorProc->ForeColor(), clLime);
    // Nothing has been run yet, so the gauge has no range and no progress, in line with the text
    // "0 de 0" beside it.
    EXPECT_EQ(f.GgePorProc->MaxValue(), 0);
    EXPECT_EQ(f.GgePorProc->Progress(), 0);
    EXPECT_EQ(f.LblItemActual->Alignment(), taRightJustify);
    EXPECT_EQ(f.VNDBQbe1->Tag(), 1);
    EXPECT_TRUE(f.VNDBQbe1->SQLUpperCase());
    EXPECT_EQ(f.BitBtnError->Hint(), "Lista de Errores");
    EXPECT_EQ(f.VnFecha1->Hint(), "Fecha");
    EXPECT_EQ(f.VnFecLey->Hint(), "Fecha");
}

TEST_F(ProcessFormTest, LookupButtonsCarryTheirListsAndTheModuleServer)
{
    module.create();
    TFrmReinpay &f = Form();
    // One row per lookup button. The titles stand in the same order as the variables and match
    // them in number: five for the employee button, two for each of the others.
    const struct
    {
        TVPField *button;
        int tag;
        QStringList variables;
        const char *titulo;
        QStringList titulos;
        const char *hint;
    } buttons[] = {
        {f.VPFCodEmpl, 1, {"NRO_CONT", "COD_EMPL", "NOM_EMPL", "APE_EMPL", "COD_INTE"}, " Lista de Empleados",
         {"Nro. Contrato", "Identificación", "Nombres", "Apellidos", "Cod. Interno"}, "Lupa Ayuda Empleados"},
        {f.VPFNmTprot, 0, {"cod_prot", "nom_prot"}, " Lista de Prototipos de Liquidación",
         {"Prototipo de Liquidación", "Nombre Prototipo de Liquidación"}, "Lupa de Ayuda Prototipos de Liquidación"},
        {f.VPFConcBoni, 0, {"cod_conc", "nom_conc"}, "Lista de Conceptos de Nómina",
         {"Código Concepto", "Nombre Concepto"}, "Lupa de Ayuda Conceptos de Nómina"},
        {f.VPFNmTinde, 0, {"cod_tind", "nom_tind"}, " Lista de Rangos de Indemnización",
         {"Rango de Indemnización", "Nombre del Rango de Indemnización"}, "Lupa de Ayuda Rangos de Indemnización"},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button->Name().toStdString());
        EXPECT_EQ(b.button->Tag(), b.tag);
        EXPECT_EQ(b.button->Variables().Items(), b.variables);
        // The names of the values are the same list as the variables, so one column of the table
        // serves both checks.
        EXPECT_EQ(b.button->Valores().Items(), b.variables);
        EXPECT_EQ(b.button->Titulo(), QString::fromUtf8(b.titulo));
        EXPECT_EQ(b.button->Titulos().Items(), b.titulos);
        EXPECT_EQ(b.button->Hint(), QString::fromUtf8(b.hint));
        // The lists come through the module server's connection, not through DComVDefpay, which
        // holds the settlement session.
        EXPECT_EQ(b.button->RemoteServer(), f.DCOMCnction);
    }
    EXPECT_EQ(f.VPFNmTprot->DataBaseName(), "DBVarnel");
    // This second prototype button is not in the table; only its hint is compared, and it equals
    // that of VPFNmTprot.
    EXPECT_EQ(f.VPFProtoExtra->Hint(), "Lupa de Ayuda Prototipos de Liquidación");
}

TEST_F(ProcessFormTest, StartUpWithThePermissionReadsTheCaptionsAndSetsToday)
{
    module.create();
    TFrmReinpay &f = Form();
    EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();
    EXPECT_TRUE(f.DComVDefpay->Connected());
    EXPECT_TRUE(gBoPerIns);
    EXPECT_EQ(gStNombProg, "VReinpay");
    // The contract query has to be attached before the employee lookup can show anything.
    EXPECT_EQ(f.VNDBQbe1->Dataset(), DtmReinpay->QryNmContr);

    const QStringList captions = ProcessModule::defaultCaptions();
    const std::vector<TCheckBox *> boxes = f.CasillasOpciones();
    // None of the default captions is ERROR, so all nine boxes stay visible and checked.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(boxes[size_t(i)]->Caption(), captions[i]);
        EXPECT_TRUE(boxes[size_t(i)]->Visible());
        EXPECT_TRUE(boxes[size_t(i)]->Checked());
    }

    // DateToStr gives the same text format the form writes, so the six edits can be compared as
    // texts.
    const QString today = DateToStr(Date());
    for (TEdit *edit : {f.EdtFecProc, f.EdtFecPago, f.EdtFecInicPrimaL, f.EdtFecFinaPrimaL, f.EdtFecInicPrimaE,
                        f.EdtFecFinaPrimaE})
        EXPECT_EQ(edit->Text(), today) << edit->Name().toStdString();
    for (TEdit *edit : {f.EdtNroCont, f.EdtCodEmpl, f.EdtNmbEmpl, f.EdtApeEmpl, f.EdtCodProt})
        EXPECT_TRUE(edit->Text().isEmpty()) << edit->Name().toStdString();

    // The first company change: company row, lists, contract text with CR LF.
    EXPECT_TRUE(DtmReinpay->QryGnEmpre->Active());
    EXPECT_EQ(DtmReinpay->QryGnEmpre->FieldByName("PAI_EMPR")->AsInteger(), 57);
    EXPECT_GT(f.VnCmbConc->Items().Count(), 0);
    // The shown entries and their codes are two parallel lists; a difference in length would pair
    // entries with the wrong codes.
    EXPECT_EQ(f.VnCmbConc->Items().Count(), f.VnCmbConc->Codigos().Count());
    EXPECT_GT(f.VnCmbProt->Items().Count(), 0);
    // -1 means that nothing is chosen, although the list is filled.
    EXPECT_EQ(f.VnCmbConc->ItemIndex(), -1);
    ASSERT_FALSE(f.gSqlQryNmContNvo.isEmpty());
    EXPECT_TRUE(f.gSqlQryNmContNvo.startsWith("select "));
    // Each line of the query, the last included, ends in CR LF, so two lines would give two pairs.
    EXPECT_EQ(f.gSqlQryNmContNvo.count("\r\n"), DtmReinpay->QryNmContr->SQL().Count());
    // As many line feeds as CR LF pairs means that no line feed stands without its carriage
    // return.
    EXPECT_EQ(f.gSqlQryNmContNvo.count('\n'), f.gSqlQryNmContNvo.count("\r\n"));

    // With the permission the simulation box is the user's, unchecked.
    EXPECT_TRUE(f.ChckBxSimula->Enabled());
    EXPECT_FALSE(f.ChckBxSimula->Checked());
    for (TCheckBox *box : {f.ChckBoxActualizar, f.ChcBorraPreno, f.ChckVencimiento})
        EXPECT_TRUE(box->Enabled()) << box->Name().toStdString();
}

// Picks the controls whose caption must be readable in full. Edits are left out, since a text
// longer than the edit simply scrolls.
bool ShowsText(const TControl *control)
{
    return dynamic_cast<const TLabel *>(control) || dynamic_cast<const TCheckBox *>(control) ||
           dynamic_cast<const TRadioButton *>(control) || dynamic_cast<const TButton *>(control);
}

// On the window as shown: every text fits its control, every control lies within its
// parent, and no two controls side by side overlap.
void ExpectNothingCutOff(const QWidget &window)
{
    std::vector<const QWidget *> shown;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        const TControl *control = TControl::FindControl(widget);
        // Composite controls contain helper widgets that belong to no control or to one whose main
        // widget is another; these are skipped so each control is measured once. Controls on pages
        // that are not in front are not visible and drop out as well.
        if (!widget->isVisible() || !control || control->Widget() != widget)
            continue;
        shown.push_back(widget);
        const std::string name = control->Name().toStdString();
        if (ShowsText(control)) {
            // sizeHint() is the width the widget asks for with its present text and font, so a
            // larger hint than the real width means a clipped caption.
            EXPECT_LE(widget->sizeHint().width(), widget->width()) << name;
        }
        if (const QWidget *parent = widget->parentWidget()) {
            // geometry() is given in the parent's coordinates and rect() starts at 0,0, so the two
            // can be compared directly.
            EXPECT_TRUE(parent->rect().contains(widget->geometry())) << name;
        }
    }
    for (const QWidget *a : shown) {
        for (const QWidget *b : shown) {
            // Comparing the addresses takes each pair once and never a widget with itself. Only
            // children of the same parent share coordinates, so others cannot be compared this
            // way.
            if (a < b && a->parentWidget() == b->parentWidget()) {
                // Controls that merely touch do not intersect; at least one common pixel is needed
                // to fail.
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << TControl::FindControl(a)->Name().toStdString() << " / "
                    << TControl::FindControl(b)->Name().toStdString();
            }
        }
    }
}

TEST_F(ProcessFormTest, EveryVisibleTabLooksTidyAndIsSavedAsAPicture)
{
    module.create();
    TFrmReinpay &f = Form();
    // The company change of the start-up hides this tab, so it is shown by hand to be included.
    // With it, five of the seven pages are checked.
    f.TbsGrdProgreso->SetTabVisible(true);
    f.Window().show();
    // The pictures go below the folder named by the environment variable, or below the current
    // folder when it is not set.
    const QString folder = qEnvironmentVariable("REINPAY_BINARY_DIR", QDir::currentPath()) + "/screens";
    QDir().mkpath(folder);
    for (int i = 0; i < f.PageControl1->PageCount(); ++i) {
        TTabSheet *page = f.PageControl1->Pages(i);
        if (!page->TabVisible())
            continue;
        SCOPED_TRACE(page->Name().toStdString());
        f.PageControl1->SetActivePage(page);
        // Showing and laying out the new page takes effect through events, so they are run before
        // anything is measured or grabbed.
        QApplication::processEvents();
        ExpectNothingCutOff(f.Window());
        EXPECT_TRUE(f.Window().grab().save(folder + "/FrmReinpay_" + page->Name() + ".png"));
    }
}

// The name of the control that has the keyboard focus.
QString FocusedControl()
{
    // The result is an empty text when the focused widget belongs to no control, which then shows
    // up as a gap in the recorded route.
    const TControl *control = TControl::FindControl(QApplication::focusWidget());
    return control ? control->Name() : QString();
}

// Sends the key to whatever has the focus, as a real keyboard would, so a wrong focus shows in the
// result. The assertion leaves only this helper; the calling test goes on after recording the
// failure.
void PressKey(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

TEST_F(ProcessFormTest, KeyboardAloneReachesEveryInputAndTheAcceptButton)
{
    module.create();
    TFrmReinpay &f = Form();
    ShowActive(&f.Window());
    f.cmbEmpresa->SetFocus();
    QStringList order{FocusedControl()};
    // The limit of 20 ends the loop if Tab goes round without reaching the accept button, and the
    // comparison below then prints the route taken.
    for (int i = 0; i < 20 && order.last() != "BitBtnAcepta"; ++i) {
        PressKey(Qt::Key_Tab);
        order << FocusedControl();
    }
    // EdtCodEmpl is read-only and still a stop on the route, because F2 opens the employee lookup
    // from there and needs the focus.
    EXPECT_EQ(order, QStringList({"cmbEmpresa", "EdtFecProc", "EdtCodEmpl", "PageControl1", "ChckBxSimula",
                                  "EdtCodProt", "EdtNomProt", "BitBtnAyuda", "BitBtnAcepta"}));

    // Enter moves on as Tab does, through the suite's key handler, which also types
    // the letters in capitals; leaving the prototype code checks it.
    f.EdtCodProt->SetFocus();
    QTest::keyClicks(QApplication::focusWidget(), "1");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(FocusedControl(), "EdtNomProt");
    // Nobody typed this name: leaving the code "1" looked it up and filled it in.
    EXPECT_EQ(f.EdtNomProt->Text(), "LIQUIDACION POR REINTEGRO");
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_TRUE(f.EdtNomProt->Text().endsWith('X'));

    // F2 on the code opens the prototype lookup; Down and Enter accept the second row.
    module.dialogs().QueueModal([](QDialog &dialog) {
        // Runs while the F2 press is still waiting for the modal dialog, so the dialog has to be
        // made active and worked from in here.
        ShowActive(&dialog);
        // The grid needs the focus, since PressKey sends Down and Enter to the focused widget.
        Captura->DBGrid1->SetFocus();
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
        // Hands back how the dialog was left, accepted by Enter or rejected by Escape.
        return dialog.result();
    });
    f.EdtCodProt->SetFocus();
    PressKey(Qt::Key_F2);
    // Zero shows that the dialog did open and used up the queued function; otherwise the texts
    // below would be compared without any lookup.
    EXPECT_EQ(module.dialogs().PendingModals(), 0);
    EXPECT_EQ(f.EdtCodProt->Text(), "2");
    EXPECT_EQ(f.EdtNomProt->Text(), "LIQUIDACION DEFINITIVA");

    // The same lookup again, left with Escape: nothing changes.
    module.dialogs().QueueModal([](QDialog &dialog) {
        ShowActive(&dialog);
        Captura->DBGrid1->SetFocus();
        PressKey(Qt::Key_Escape);
        return dialog.result();
    });
    // The modal dialog was the active window, so the form is made active again before an edit can
    // take the focus.
    ShowActive(&f.Window());
    f.EdtCodProt->SetFocus();
    PressKey(Qt::Key_F2);
    EXPECT_EQ(module.dialogs().PendingModals(), 0);
    // Still the code of the previous lookup, so Escape left the field untouched.
    EXPECT_EQ(f.EdtCodProt->Text(), "2");

    // F2 on the identification opens the employee lookup: Enter takes the criteria as
    // they stand, Down and Enter the second contract of the list.
    module.dialogs().QueueModal([](QDialog &criteria) {
        // This lookup shows two dialogs one after the other, the criteria and then the list, and
        // the queued functions are used in that order.
        ShowActive(&criteria);
        PressKey(Qt::Key_Return);
        return criteria.result();
    });
    module.dialogs().QueueModal([](QDialog &dialog) {
        ShowActive(&dialog);
        Captura->DBGrid1->SetFocus();
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
        return dialog.result();
    });
    ShowActive(&f.Window());
    f.EdtCodEmpl->SetFocus();
    PressKey(Qt::Key_F2);
    EXPECT_EQ(module.dialogs().PendingModals(), 0);
    EXPECT_FALSE(f.EdtNroCont->Text().isEmpty());
    EXPECT_FALSE(f.EdtCodEmpl->Text().isEmpty());
    EXPECT_FALSE(f.EdtNmbEmpl->Text().isEmpty());

    // F2 on the settlement date opens its chooser on that date; a week on, Enter.
    ShowActive(&f.Window());
    f.EdtFecProc->SetFocus();
    // Set after the focus has arrived, so the chooser opened by F2 starts from this date. The text
    // is day first: 10 March 2025.
    f.EdtFecProc->SetText("10/03/2025");
    module.dialogs().QueueModal([](QDialog &dialog) {
        auto *calendar = dialog.findChild<QCalendarWidget *>(TVnFecha::NombreCalendario());
        // The calendar must open on the date of the edit, or the move by one week below would end
        // on another day.
        EXPECT_EQ(calendar->selectedDate(), QDate(2025, 3, 10));
        ShowActive(&dialog);
        calendar->setFocus();
        // Down moves the calendar one row, which is seven days: from the 10th to the 17th.
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
        return dialog.result();
    });
    PressKey(Qt::Key_F2);
    EXPECT_EQ(f.EdtFecProc->Text(), "17/03/2025");
    // The end date of the legal bonus follows the settlement date chosen, without being touched
    // itself.
    EXPECT_EQ(f.EdtFecFinaPrimaL->Text(), "17/03/2025");
}

TEST_F(ProcessFormTest, TabChangePositionsThePrototypeListAndSwallowsEveryError)
{
    module.create();
    TFrmReinpay &f = Form();
    ShowActive(&f.Window());
    SClientDataSet &prototypes = *DtmReinpay->QryNmPrototipo;
    // The start-up leaves this list closed; the first tab change opens it.
    EXPECT_FALSE(prototypes.Active());
    const struct
    {
        const char *code;
        int row; // cod_prot of the current row afterwards
    } cases[] = {{"", 1}, {"abc", 1}, {"2", 2}, {"99", 2}, {"1", 1}};
    // The cases build on one another because the form is shared. A code that is empty, not a
    // number or not found leaves the row where it was: "abc" stays on the first row, and "99"
    // stays on 2 because the case before it moved there.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        f.EdtCodProt->SetText(QString::fromUtf8(c.code));
        // Another page has to be in front first, since a click on the tab already shown is no
        // change.
        f.PageControl1->SetActivePage(f.TabSheet2);
        // The user picks the first tab with the mouse.
        QTabBar *tabs = f.PageControl1->Widget()->findChild<QTabBar *>();
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
        EXPECT_TRUE(prototypes.Active());
        EXPECT_EQ(prototypes.FieldByName("cod_prot")->AsInteger(), c.row);
    }
    // "abc" cannot be converted to a number and "99" is not in the list, yet neither may show a
    // message to the user.
    EXPECT_TRUE(module.messages().isEmpty()) << module.messages().join('\n').toStdString();
}

TEST_F(ProcessFormTest, ErrorButtonResizeAndTheLockOfTheInputsDuringARun)
{
    module.create();
    TFrmReinpay &f = Form();
    // Only a capital A enables the button. The row with 'a' follows one that enabled it, so it
    // also proves that the button is switched off again.
    const struct
    {
        QChar indicator;
        bool enabled;
    } indicators[] = {{'A', true}, {'a', false}, {'I', false}, {QChar(0), false}};
    for (const auto &i : indicators) {
        f.ActiveBtnError(i.indicator);
        EXPECT_EQ(f.BitBtnError->Enabled(), i.enabled) << int(i.indicator.unicode());
    }
    EXPECT_FALSE(f.PermisoActualizar());

    // The "Actualizar" button stays centred on the progress tab, also off its left edge.
    ShowActive(&f.Window());
    for (const int width : {682, 900, 40}) {
        SCOPED_TRACE(width);
        f.CambiarTamano(width, 461);
        QApplication::processEvents();
        // At a width of 40 the button is wider than the page, so the centred position may be
        // negative; it is not held at zero.
        EXPECT_EQ(f.BitBtnActualizar->Left(), (f.TbsGrdProgreso->Width() - f.BitBtnActualizar->Width()) / 2);
    }
    f.BitBtnActualizar->SetWidth(f.TbsGrdProgreso->Width() + 11);
    // Widening the button does not resize the form, so the handler is called directly.
    f.FormResize(&f);
    // The button is 11 wider than the page, and -11 / 2 in whole numbers is cut towards zero,
    // giving -5 and not -6.
    EXPECT_EQ(f.BitBtnActualizar->Left(), -5);
    // Back to the design size, so the clicks on the tabs below meet the usual layout.
    f.CambiarTamano(682, 461);

    // Stands for the start of a run. The pages are disabled one by one and not the page control as
    // a whole, so the tabs themselves can still be clicked.
    f.HabilitarOpciones(false);
    for (TControl *control : std::initializer_list<TControl *>{f.TabSheet1, f.TabShtVaca, f.TabSheet2, f.TabSheet8,
                                                              f.VPFCodEmpl, f.PnlFecLiquida, f.RdoGrpTip_Liq})
        EXPECT_FALSE(control->Enabled()) << control->Name().toStdString();
    // Checks the effect on an input that was not named in the list above: it can no longer take
    // the focus.
    EXPECT_FALSE(f.EdtCodProt->CanFocus());
    // The tabs stay usable, and so does the progress tab with its button.
    f.TbsGrdProgreso->SetTabVisible(true);
    QTabBar *tabs = f.PageControl1->Widget()->findChild<QTabBar *>();
    // The progress page is the last of the page control, so its tab is the last of the bar
    // whichever tabs before it are hidden.
    const int progress = tabs->count() - 1;
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(progress).center());
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TbsGrdProgreso);
    // The button on this page must work during a run, so the page is not among those locked.
    EXPECT_TRUE(f.BitBtnActualizar->CanFocus());
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    f.HabilitarOpciones(true);
    // Unlocking has to give the inputs back; checking the same edit as before shows the lock is
    // reversible.
    EXPECT_TRUE(f.EdtCodProt->CanFocus());
}

} // namespace
