#pragma once

#include "host/CReinpayExports.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SettlementServerFolder.h"

#include "platform/oleauto/ComObj.h"

#include "platform/hostlib/HostSession.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <QString>
#include <QStringList>

#include <dlfcn.h>
#include <gtest/gtest.h>

// CReinpay.qmod opened the way a host opens it, its exports looked up by name. The
// library stays loaded for the whole test program, as a host keeps it, unless a test
// releases it; the next export looked up then loads it anew.
class ReinpayModule
{
public:
    static ReinpayModule &Instance()
    {
        static ReinpayModule module;
        return module;
    }

    template <class F>
    F *Export(const char *name)
    {
        if (!m_handle)
            Open();
        auto *function = reinterpret_cast<F *>(dlsym(m_handle, name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // As a host releases the library once it has unloaded the module.
    void Release()
    {
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
    }

    // The library's code is still mapped into the process.
    static bool Mapped()
    {
        void *handle = dlopen(Path().constData(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

private:
    ReinpayModule() { Open(); }

    static QByteArray Path() { return qgetenv("REINPAY_BINARY_DIR") + "/bin/CReinpay.qmod"; }

    void Open()
    {
        m_handle = dlopen(Path().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            ADD_FAILURE() << dlerror();
    }
    void *m_handle = nullptr;
};

// A host around the module: both stand-in servers in a settings folder of the test's
// own with one settlement-server user, the session variables the host fills, a host
// window, and a scripted dialog service that answers and records every box.
class LoadedModuleTest : public ::testing::Test
{
protected:
    LoadedModuleTest()
    {
        auto service = std::make_unique<TScriptedDialogService>();
        m_dialogs = service.get();
        Application->SetDialogService(std::move(service));
        Application->SetTitle(QStringLiteral("GESTION ADMON. REC. HUMANOS"));
        Application->SetTag(1);
        gStCodiUsua = SettlementServerFolder::user();
        gStPassUsua = m_folder.password();
        gStTipoUsuario = QStringLiteral("A");
        gStCodiEmpr = QStringLiteral("1");
        gStDirIP = QStringLiteral("10.0.0.7");
        gStParPerIns = QStringLiteral("S");
        gInSessionID = 7;
        QString captions = QStringLiteral("[OPCIONES]\n");
        for (int i = 1; i <= 9; ++i)
            captions += QStringLiteral("OPCION%1=Opción %1\n").arg(i);
        m_folder.writeFile(QStringLiteral("VReinpay.Ini"), captions);
    }
    ~LoadedModuleTest() override
    {
        if (m_loaded)
            Unload();
        Application->SetDialogService(nullptr);
    }

    struct Arguments
    {
        QString protocol = QStringLiteral("DCOM");
        QString alias = QStringLiteral("REINPAY");
        QString server = QStringLiteral("SRVNOMINA");
        QString user = SettlementServerFolder::user();
        QString password;
        QString company = QStringLiteral("1");
        QString params;
        QString client = QStringLiteral("1.2;2026-12-27");
    };

    Arguments Defaults() const
    {
        Arguments arguments;
        arguments.password = m_folder.password();
        return arguments;
    }

    static const char16_t *Text(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

    HWND LoadW(const Arguments &a)
    {
        const HWND handle = Module().Export<TVOpLoadDllW>("VOpLoadDllW")(
            HostHandle(), Text(a.protocol), Text(a.alias), Text(a.server), Text(a.user), Text(a.password),
            Text(a.company), Text(a.params), Text(a.client));
        m_loaded = true;
        return handle;
    }
    HWND LoadW() { return LoadW(Defaults()); }

    void Unload()
    {
        Module().Export<TVOpUnLoadDll>("VOpUnLoadDll")();
        m_loaded = false;
    }

    // The process form as the application object owns it.
    static TForm *ProcessForm()
    {
        return dynamic_cast<TForm *>(Application->FindComponent(QStringLiteral("FrmReinpay")));
    }

    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto &call : m_dialogs->Calls()) {
            if (call.Kind != TScriptedDialogService::TCallKind::Modal)
                texts << call.Text;
        }
        return texts;
    }

    static ReinpayModule &Module() { return ReinpayModule::Instance(); }
    static HWND HostHandle() { return 0x2a; }

    TComApartment m_apartment; // the host's apartment, which the module relies on
    SettlementServerFolder m_folder;
    TScriptedDialogService *m_dialogs = nullptr;
    bool m_loaded = false;
};
