#include "LoadedModule.h"

#include "servers/common/ServerFaults.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/ManagedString.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Windows.h"
#include "platform/vcl/WindowHandles.h"

#include "servers/common/ServerCallLog.h"
#include "servers/common/ServerFaults.h"

#include <QDialog>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <atomic>
#include <memory>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// Part of the sanitizer's run-time interface; gcc ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using ModuleLoadTest = LoadedModuleTest;

TEST_F(ModuleLoadTest, LoadHandsTheSessionToTheHostLibraryAndReturnsTheHiddenWindow)
{
    Arguments arguments = Defaults();
    arguments.protocol = QStringLiteral("DCOM");
    arguments.company = QStringLiteral("01");
    const HWND handle = LoadW(arguments);

    EXPECT_NE(handle, HWND(0));
    TForm *form = ProcessForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Window().isVisible()) << "the host shows the window, not the load";
    EXPECT_EQ(WindowFromHandle(handle), form->Window().windowHandle());
    EXPECT_EQ(Application->Handle(), HostHandle());
    EXPECT_EQ(gHandleTareas, HostHandle());
    EXPECT_EQ(gStParSrv, "SRVNOMINA");
    EXPECT_EQ(gStParUsu, SettlementServerFolder::user());
    EXPECT_EQ(gStParPas, m_folder.password());
    EXPECT_EQ(gStParEmp, "01");
    EXPECT_EQ(gStAliasCnx, "REINPAY");
    EXPECT_EQ(gStProtocolo, "DCOM");
    EXPECT_EQ(gStServerName, "VReinpay.VReinpayDmr");
    EXPECT_EQ(gStServerNameNet, "VReinpayBD.VReinpay");
    EXPECT_EQ(gStServerGUID.size(), 38);
    EXPECT_EQ(gStServerGUIDNet.size(), 38);
    EXPECT_EQ(gStPublicKeyToken.size(), 16);
    EXPECT_EQ(gStNombProg, "VReinpay");
    EXPECT_EQ(Boxes(), QStringList()) << "a start-up without failures shows nothing";

    // Every object of the module lives from the load to the unload.
    for (const char *name : {"DtmReinpay", "DtmGnLibre", "FrmReinpay", "Captura"})
        EXPECT_NE(Application->FindComponent(QLatin1String(name)), nullptr) << name;
    Unload();
    for (const char *name : {"DtmReinpay", "DtmGnLibre", "FrmReinpay", "Captura"})
        EXPECT_EQ(Application->FindComponent(QLatin1String(name)), nullptr) << name;
    Unload(); // a second unload finds nothing to free
    EXPECT_EQ(Application->ComponentCount(), 0);
}

// The accept button pressed, as a person presses it, on the process form filled in for
// the registered contract of employee 3012345678, the start question answered yes.
void AcceptARun(TForm &form, TScriptedDialogService &dialogs)
{
    form.Window().show();
    const auto edit = [&form](const char *name) { return dynamic_cast<TEdit *>(form.FindComponent(QLatin1String(name))); };
    for (const char *name : {"EdtFecProc", "EdtCodProt", "EdtNroCont", "EdtCodEmpl"})
        ASSERT_NE(edit(name), nullptr) << name;
    edit("EdtFecProc")->SetText(QStringLiteral("15/03/2024"));
    edit("EdtCodProt")->SetText(QStringLiteral("1"));
    edit("EdtNroCont")->SetText(QStringLiteral("000000000101"));
    edit("EdtCodEmpl")->SetText(QStringLiteral("3012345678"));
    auto *accept = dynamic_cast<TControl *>(form.FindComponent(QStringLiteral("BitBtnAcepta")));
    ASSERT_NE(accept, nullptr);
    dialogs.QueueAnswer(IDYES);
    QTest::mouseClick(accept->Widget(), Qt::LeftButton);
}

// A run leaves the progress display behind, its timer owned by the application object;
// a host that unloads the module, releases the library and goes on running must find
// nothing of it left, since the timer's handler is the module's code.
TEST_F(ModuleLoadTest, UnloadAfterARunLeavesNothingWithTheApplication)
{
    LoadW();
    TForm *form = ProcessForm();
    ASSERT_NE(form, nullptr);
    const int before = Application->ComponentCount();
    AcceptARun(*form, *m_dialogs);
    ASSERT_TRUE(Boxes().value(Boxes().size() - 1).endsWith("Proceso Terminado Exitosamente.")) << Boxes().join("\n").toStdString();
    EXPECT_EQ(Application->ComponentCount(), before + 1) << "the run made the display's timer";

    Unload();
    EXPECT_EQ(Application->ComponentCount(), 0);
    Module().Release();
    EXPECT_FALSE(ReinpayModule::Mapped());
    // The host goes on, and its application object ends some time after.
    QCoreApplication::processEvents();
    TApplication::Destroy();
    TApplication::Create();
}

// A run whose server clock fails gives its worker up while the settlement goes on on the
// server. The host may release the library right after the unload, so the unload
// returns only once that worker has ended.
TEST_F(ModuleLoadTest, UnloadWaitsForTheWorkerOfAFailedRun)
{
    // However the test ends, the servers go back to their plain behaviour.
    struct TPlainServers
    {
        ~TPlainServers()
        {
            ServerFaults::setPaceMs(0);
            ServerFaults::clearAll();
            ServerCallLog::setObserver({});
        }
    } plainServers;
    const auto settled = std::make_shared<std::atomic<bool>>(false);
    ServerCallLog::setObserver([settled](const ServerCallRecord &record) {
        if (record.method == QLatin1String("ProcesarReinpay"))
            *settled = true;
    });
    ServerFault clock;
    clock.exceptionMessage = QStringLiteral("Reloj no disponible");
    ServerFaults::set(QStringLiteral("VReinpay.VReinpayDmr"), QStringLiteral("BuscarFechaServidor"), clock);
    ServerFaults::setPaceMs(1500);

    LoadW();
    TForm *form = ProcessForm();
    ASSERT_NE(form, nullptr);
    AcceptARun(*form, *m_dialogs);
    EXPECT_EQ(Boxes().value(Boxes().size() - 1), "Error al ejecutar el procesoReloj no disponible");
    EXPECT_FALSE(*settled) << "the settlement was still under way when the run ended";
    Unload();
    EXPECT_TRUE(*settled);
}

// A host whose application object ends before it unloads the module: the module's
// objects went with it, and the unload finds nothing left to free.
TEST_F(ModuleLoadTest, UnloadAfterTheApplicationObjectEndedFreesNothingTwice)
{
    LoadW();
    TApplication::Destroy();
    TApplication::Create();
    Unload();
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST_F(ModuleLoadTest, ClientTextSplitsAtTheFirstSemicolon)
{
    const struct
    {
        const char *client;
        const char *version;
        const char *date;
    } cases[] = {
        {"1.2;2026-12-27", "1.2", "2026-12-27"},
        {"1.2", "1.2", ""},
        {"", "", ""},
        {";2026-12-27", "", "2026-12-27"},
        {"1.2;2026-12-27;x;y", "1.2", "2026-12-27;x;y"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.client);
        Arguments arguments = Defaults();
        arguments.client = QString::fromUtf8(c.client);
        LoadW(arguments);
        EXPECT_EQ(gStVersionCliente, QString::fromUtf8(c.version));
        EXPECT_EQ(gStFechaCliente, QString::fromUtf8(c.date));
        Unload();
    }
}

TEST_F(ModuleLoadTest, ParameterLineIsSplitOnlyWhenItIsNotBlank)
{
    delete gSlParams;
    gSlParams = nullptr;
    Arguments arguments = Defaults();
    arguments.params = QStringLiteral(" \t ");
    LoadW(arguments);
    EXPECT_EQ(gStParHpv, " \t ") << "a blank line stays as it came";
    EXPECT_EQ(gSlParams, nullptr);
    Unload();

    arguments.params = QStringLiteral("NOMINA \"AND COD_EMPL = 5\" 2026");
    LoadW(arguments);
    ASSERT_NE(gSlParams, nullptr);
    EXPECT_EQ(gSlParams->Items(), QStringList({"NOMINA", "2026"}));
    EXPECT_EQ(gStParHpv, "AND COD_EMPL = 5");
}

TEST_F(ModuleLoadTest, PlainLoadTakesOleStringsThatTheCallerKeeps)
{
    const Arguments a = Defaults();
    QList<WideString> texts;
    for (const QString &text : {a.protocol, a.alias, a.server, a.user, a.password, a.company,
                                QStringLiteral("UNO DOS"), a.client})
        texts.append(WideString(text));
    const HWND handle = Module().Export<TVOpLoadDll>("VOpLoadDll")(
        HostHandle(), texts[0].Handle(), texts[1].Handle(), texts[2].Handle(), texts[3].Handle(),
        texts[4].Handle(), texts[5].Handle(), texts[6].Handle(), texts[7].Handle());
    m_loaded = true;
    EXPECT_NE(handle, HWND(0));
    EXPECT_EQ(gStParUsu, a.user);
    EXPECT_EQ(gSlParams->Items(), QStringList({"UNO", "DOS"}));
    EXPECT_EQ(texts[6].ToQString(), "UNO DOS");
}

TEST_F(ModuleLoadTest, RefusedLoginIsShownAndTheLoadStillReturnsTheWindow)
{
    gStPassUsua = QStringLiteral("not-the-password");
    const HWND handle = LoadW();
    EXPECT_NE(handle, HWND(0));
    EXPECT_NE(ProcessForm(), nullptr);
    ASSERT_FALSE(Boxes().isEmpty());
    EXPECT_TRUE(Boxes().first().startsWith("Error al iniciar sesión: ")) << Boxes().first().toStdString();
}

TEST_F(ModuleLoadTest, FailedCaptionReadingIsShownAndTheLoadStillReturnsTheWindow)
{
    ServerFault fault;
    fault.exceptionMessage = QStringLiteral("Archivo de opciones no disponible");
    ServerFaults::set(QStringLiteral("VDefpay.VDefpayDmr"), QStringLiteral("LeerArchivoINI"), fault);
    const HWND handle = LoadW();
    EXPECT_NE(handle, HWND(0));
    EXPECT_NE(ProcessForm(), nullptr);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes().first().contains("Archivo de opciones no disponible")) << Boxes().first().toStdString();
}

TEST_F(ModuleLoadTest, ResizeExportsPassTheirIntegersOnInOrder)
{
    LoadW();
    TForm *form = ProcessForm();
    ASSERT_NE(form, nullptr);
    Module().Export<TCambiarTamano>("CambiarTamano")(700, 520);
    EXPECT_EQ(form->Width(), 700);
    EXPECT_EQ(form->Height(), 520);
    Module().Export<TCambiarAltura>("CambiarAltura")(480);
    EXPECT_EQ(form->Height(), 480);

    const ManagedString width(QStringLiteral("720"));
    const ManagedString height(QStringLiteral("540"));
    Module().Export<TCambiarTamanoW>("CambiarTamanoW")(width.Data(), height.Data());
    EXPECT_EQ(form->Width(), 720);
    EXPECT_EQ(form->Height(), 540);
    EXPECT_EQ(ManagedString::RefCount(width.Data()), 1) << "the host's strings are as they were";
    EXPECT_EQ(width.ToQString(), "720");

    // The second text is no number: nothing is resized, the conversion error names it.
    const ManagedString wrong(QStringLiteral("5x0"));
    try {
        Module().Export<TCambiarTamanoW>("CambiarTamanoW")(height.Data(), wrong.Data());
        ADD_FAILURE() << "no conversion error";
    } catch (const EConvertError &error) {
        EXPECT_TRUE(error.Message().contains("5x0")) << error.Message().toStdString();
    }
    EXPECT_EQ(form->Width(), 720);
    EXPECT_EQ(form->Height(), 540);
    EXPECT_EQ(ManagedString::RefCount(wrong.Data()), 1);
}

// The identities do not depend on the load: the same before, during and after.
TEST_F(ModuleLoadTest, IdentityExportsFollowTheirOwnershipRules)
{
    const struct
    {
        const char *plain;
        const char *wide;
        int length;
    } exports[] = {{"getServerGuidNet", "getServerGuidNetW", 38},
                   {"getServerNameNet", "getServerNameNetW", 19},
                   {"getServerPublicT", "getServerPublicTW", 16}};
    QStringList before;
    for (const auto &e : exports) {
        SCOPED_TRACE(e.plain);
        const char16_t *first = nullptr;
        const char16_t *second = nullptr;
        Module().Export<TGetServerTextW>(e.wide)(&first);
        Module().Export<TGetServerTextW>(e.wide)(&second);
        EXPECT_EQ(first, second) << "the W form hands out one constant";
        BSTR one = nullptr;
        BSTR two = nullptr;
        Module().Export<TGetServerText>(e.plain)(&one);
        Module().Export<TGetServerText>(e.plain)(&two);
        EXPECT_NE(one, two) << "the plain form gives a new string each time";
        EXPECT_EQ(QStringFromBSTR(one), QString::fromUtf16(first));
        EXPECT_EQ(int(SysStringLen(one)), e.length);
        before << QStringFromBSTR(one);
        SysFreeString(one);
        SysFreeString(two);
    }
    EXPECT_EQ(before[1], "VReinpayBD.VReinpay");
    EXPECT_TRUE(before[2].contains(QRegularExpression("^[0-9a-f]{16}$")));

    LoadW();
    EXPECT_EQ(gStServerGUIDNet, before[0]);
    EXPECT_EQ(gStPublicKeyToken, before[2]);
    Unload();
    BSTR after = nullptr;
    Module().Export<TGetServerText>("getServerGuidNet")(&after);
    EXPECT_EQ(QStringFromBSTR(after), before[0]);
    SysFreeString(after);
}

// Bytes the allocator holds for large blocks. The C library maps a block this large on
// its own; the address sanitizer's allocator keeps books of its own instead.
size_t LargeBlockBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().hblkhd;
#endif
}

// The caller's variable held a string of its own: the export releases it, which shows
// in the allocator.
TEST_F(ModuleLoadTest, PlainIdentityReleasesWhatTheVariableHeld)
{
    const QString large(1 << 20, u'x');
    BSTR variable = SysAllocQString(large);
    const size_t heldBefore = LargeBlockBytes();
    if (heldBefore < (1u << 20))
        GTEST_SKIP() << "this allocator keeps no books of large blocks (a memory checker's own)";
    Module().Export<TGetServerText>("getServerNameNet")(&variable);
    EXPECT_LE(LargeBlockBytes() + (1u << 20), heldBefore);
    EXPECT_EQ(QStringFromBSTR(variable), "VReinpayBD.VReinpay");
    SysFreeString(variable);
}

} // namespace
