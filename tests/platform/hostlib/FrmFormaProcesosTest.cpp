/*
 * A small form derived from the process form records the order in which its handlers run, and the
 * tests compare that record with what the session values should cause. Creating the form is what
 * triggers the work: it connects to the server, fills the company combo and runs the company
 * change for the session's company. The session values are globals, so a test alters them before
 * it creates the form. Later tests resize the form and paint it to a picture file.
 */
#include "tests/platform/vcl/CutText.h"
#include "HostCompFixture.h"

#include "platform/hostlib/FrmFormaProcesos.h"
#include "platform/hostlib/HostSession.h"
#include "platform/hostlib/VNotas.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>

namespace {

// A process form as the module derives one: its handlers call the base's and note
// what they saw.
class TFrmPrueba : public TFrmFormaProcesos
{
public:
    explicit TFrmPrueba(TComponent *owner) : TFrmFormaProcesos(owner) { SetName("FrmPrueba"); }

    // The two notes bracket the base call, so "create" without "created" shows that the base's
    // start-up did not return normally.
    void FormCreate(TComponent *sender) override
    {
        Seen << "create";
        TFrmFormaProcesos::FormCreate(sender);
        Seen << "created";
    }
    void cmbEmpresaChange(TComponent *sender) override
    {
        // Noted before the base runs, so the entry holds the company tag and connection state as
        // the handler found them. The sender tells the start-up call, made with the form itself,
        // from a choice in the combo.
        Seen << QStringLiteral("company %1 connected %2 %3")
                    .arg(Application->Tag())
                    .arg(DCOMCnction->Connected())
                    .arg(sender == this ? "form" : sender == cmbEmpresa ? "combo" : "other");
        TFrmFormaProcesos::cmbEmpresaChange(sender);
    }
    void FormResize(TComponent *sender) override
    {
        // The base runs first here, so the size noted is the one left after its own layout work.
        TFrmFormaProcesos::FormResize(sender);
        Seen << QStringLiteral("resize %1x%2").arg(Width()).arg(Height());
    }

    QStringList Seen;
};

// Sets up a complete session with company "2" selected; tests that need another start change
// single values afterwards. The values outlive a form, so they are cleared again before the base
// fixture is torn down.
class FrmFormaProcesosTest : public HostCompTest
{
protected:
    void SetUp() override
    {
        HostCompTest::SetUp();
        gStParSrv = "SRVNOMINA";
        gStCodiUsua = "ADMIN";
        gStServerName = "VReinpay.VReinpayDmr";
        gStServerGUID.clear();
        gStCodiEmpr = "2";
    }
    void TearDown() override
    {
        gStParSrv.clear();
        gStCodiUsua.clear();
        gStServerName.clear();
        gStCodiEmpr.clear();
        HostCompTest::TearDown();
    }
};

TEST_F(FrmFormaProcesosTest, StartUpConnectsAndRunsTheCompanyChangeOfTheSession)
{
    TFrmPrueba *form = nullptr;
    // Creation runs FormCreate as well, so everything checked below has already happened when this
    // call returns.
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
    // The company change falls between the two creation notes: it runs inside the base's start-up,
    // with the tag already 2 and the connection open.
    EXPECT_EQ(form->Seen, QStringList({"create", "company 2 connected 1 form", "created"}));
    EXPECT_EQ(Application->Tag(), 2);
    EXPECT_EQ(form->DCOMCnction->ComputerName(), "SRVNOMINA");
    EXPECT_EQ(form->DCOMCnction->ServerName(), "VReinpay.VReinpayDmr");

    // The expected count is read directly from the database file, which checks the combo's content
    // without going through the form's own connection.
    EXPECT_EQ(form->cmbEmpresa->Items().Count(), Value("SELECT COUNT(*) FROM GN_EMPRE").toInt());
    EXPECT_EQ(form->cmbEmpresa->Codigos().Items(), QStringList({"1", "2"}));
    // The position follows from the code list: "2" is the second code, so the index is 1.
    EXPECT_EQ(form->cmbEmpresa->ItemIndex(), 1);
    EXPECT_EQ(form->cmbEmpresa->Items()[1], Value("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2").toString().trimmed());
    EXPECT_TRUE(form->LblEstado->Caption().startsWith("Empresa: 2 - COMERCIAL ANDINA LTDA."));

    // The user's choice of another company: Tag first, then the change.
    auto *combo = static_cast<QComboBox *>(form->cmbEmpresa->Widget());
    // Changing the index alone would not count as a user's choice in Qt; the activated signal sent
    // next is what sets off the handler.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(form->Seen.last(), "company 1 connected 1 combo");
    EXPECT_EQ(Application->Tag(), 1);
}

TEST_F(FrmFormaProcesosTest, SessionCompanyComesFromTheTagWhenTheTextIsEmpty)
{
    // With no company text, the tag set before creation serves as the session's company. Code "1"
    // is the first entry, hence index 0.
    gStCodiEmpr.clear();
    Application->SetTag(1);
    TFrmPrueba *form = nullptr;
    Application->CreateForm(form);
    EXPECT_EQ(form->Seen, QStringList({"create", "company 1 connected 1 form", "created"}));
    EXPECT_EQ(form->cmbEmpresa->ItemIndex(), 0);
}

TEST_F(FrmFormaProcesosTest, AnUnknownCompanyIsReportedAndTheFormStillComesUp)
{
    // Code "9" matches no company, so start-up stops after the message: the change handler is not
    // called, the combo has no selection and the tag keeps its 5 instead of becoming 9.
    gStCodiEmpr = "9";
    Application->SetTag(5);
    TFrmPrueba *form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Shown(), QStringList({"La Empresa [9] no está registrada."}));
    EXPECT_EQ(form->Seen, QStringList({"create"}));
    EXPECT_EQ(Application->Tag(), 5);
    EXPECT_EQ(form->cmbEmpresa->ItemIndex(), -1);
}

TEST_F(FrmFormaProcesosTest, AServerThatCannotBeReachedIsReported)
{
    // Changed before creation because the form connects while it is being created. The failure
    // ends in one message and not in an exception reaching the caller, and the company change is
    // skipped.
    gStServerName = "VNoExiste.Servidor";
    TFrmPrueba *form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_FALSE(form->DCOMCnction->Connected());
    EXPECT_EQ(form->Seen, QStringList({"create"}));
}

TEST_F(FrmFormaProcesosTest, HostResizesTheWindowAndTheFrameFollows)
{
    TFrmPrueba *form = nullptr;
    Application->CreateForm(form);
    // A negative width is brought up to zero while the height is still applied. Each call must
    // cause exactly one resize note, which is why the record is emptied before every case.
    const struct
    {
        int width, height;
        int expectedWidth, expectedHeight;
    } cases[] = {{800, 500, 800, 500}, {500, 800, 500, 800}, {-10, 300, 0, 300}};
    for (const auto &c : cases) {
        form->Seen.clear();
        form->CambiarTamano(c.width, c.height);
        EXPECT_EQ(form->Width(), c.expectedWidth);
        EXPECT_EQ(form->Height(), c.expectedHeight);
        EXPECT_EQ(form->Seen, QStringList({QStringLiteral("resize %1x%2").arg(c.expectedWidth).arg(c.expectedHeight)}));
    }
    form->CambiarTamano(700, 400);
    // The cancel button stays 8 pixels from the panel's right edge whatever the width, with the
    // accept button to its left.
    EXPECT_EQ(form->BitBtnCancela->Left() + form->BitBtnCancela->Width(), form->PnlBotones->Width() - 8);
    EXPECT_LT(form->BitBtnAcepta->Left(), form->BitBtnCancela->Left());
    // The button panel ends where the status panel begins, and the status panel ends at the form's
    // bottom edge, so the two stay stacked without a gap.
    EXPECT_EQ(form->PnlBotones->Top() + form->PnlBotones->Height(), form->PnlEstado->Top());
    // Only the height changes; the width stays at the 700 set before.
    form->CambiarAltura(350);
    EXPECT_EQ(form->Height(), 350);
    EXPECT_EQ(form->Width(), 700);
    EXPECT_EQ(form->PnlEstado->Top() + form->PnlEstado->Height(), 350);
}

TEST_F(FrmFormaProcesosTest, BaseFormIsPaintedToAPicture)
{
    TFrmPrueba *form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("GESTION ADMON. REC. HUMANOS - Nómina - Liquidación por Reintegro");
    form->NotasVarnel->SetTituloForma("Liquidación por Reintegro");
    form->NotasVarnel->SetForma("FrmDefpay");
    form->CambiarTamano(682, 461);
    form->Show();
    const QImage picture = form->Window().grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The picture goes below the folder named by the environment variable, or below the current
    // directory when it is not set.
    const QString folder = qEnvironmentVariable("REINPAY_BINARY_DIR", QDir::currentPath()) + "/screens";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/hostlib-forma-procesos.png";
    ASSERT_TRUE(picture.save(file));
    // Reading the file back shows that a usable image was written, not merely that saving reported
    // success.
    EXPECT_EQ(QImage(file).size(), picture.size());
    // What the picture shows: the window's own captions, none of them cut short.
    EXPECT_EQ(CutCaptions(form->Window()), QStringList());
    QStringList captions;
    for (const QLabel *label : form->Window().findChildren<QLabel *>()) {
        // Visibility is asked relative to the window, so a label counts when neither it nor a
        // parent below the window is hidden.
        if (label->isVisibleTo(&form->Window()))
            captions << label->text();
    }
    // The title was handed to the notes component, so finding it in a visible label shows that it
    // reached the screen.
    EXPECT_FALSE(captions.filter(QString::fromUtf8("Liquidación por Reintegro")).isEmpty()) << captions.join('|').toStdString();
    form->Hide();
}

} // namespace
