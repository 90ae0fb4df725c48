#pragma once

#include "tests/support/SettlementServerFolder.h"
#include "tests/support/WidgetTestSupport.h"

#include "library/DLLUFORM.h"
#include "library/UGnLibre.h"
#include "settlement/DReinpay.h"
#include "settlement/UEstProc.h"
#include "settlement/UReinpay.h"

#include "servers/common/ServerCallLog.h"
#include "servers/common/ServerFaults.h"

#include "platform/hostlib/HostSession.h"
#include "platform/oleauto/ComObj.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

// The module's objects as the load creates them, in its order: the process data
// module, the general library, the process form (whose start-up runs on creation) and
// the lookup dialog. Both stand-in servers work in a settings folder of the test's
// own, with one settlement-server user, and the host's session is filled in as the
// host fills it. Every box and modal window goes to a scripted dialog service.
class ProcessModule
{
public:
    ProcessModule()
    {
        TApplication::Create()->SetTitle(QStringLiteral("Liquidación por Reintegro"));
        auto service = std::make_unique<TScriptedDialogService>();
        m_dialogs = service.get();
        Application->SetDialogService(std::move(service));
        Application->SetTag(1);

        gStAliasCnx = QStringLiteral("REINPAY");
        gStCodiUsua = SettlementServerFolder::user();
        gStPassUsua = m_folder.password();
        gStTipoUsuario = QStringLiteral("A");
        gStCodiEmpr = QStringLiteral("1");
        gStDirIP = QStringLiteral("10.0.0.7");
        gStProtocolo = QStringLiteral("DCOM");
        gStParSrv = QStringLiteral("SRVNOMINA");
        gStParPerIns = QStringLiteral("S");
        gStServerName.clear();
        gStServerGUID.clear();
        gInSessionID = 1;
        writeCaptions(defaultCaptions());
        ServerCallLog::setObserver([this](const ServerCallRecord &record) {
            const std::lock_guard<std::mutex> lock(m_callsMutex);
            m_calls.push_back(record);
        });
    }
    ~ProcessModule()
    {
        ServerCallLog::setObserver({});
        ServerFaults::clearAll();
        // The workers given up and the process-state display live until the module's
        // unload, the display's timer owned by the application object; each test
        // unloads as the host would.
        LiberarTrabajadoresAbandonados();
        LiberarEstadoProceso();
        TApplication::Destroy();
        FrmReinpay = nullptr;
        DtmReinpay = nullptr;
        DtmGnLibre = nullptr;
        Captura = nullptr;
        gSlTitulos = nullptr;
        gBoPerIns = false;
    }
    ProcessModule(const ProcessModule &) = delete;
    ProcessModule &operator=(const ProcessModule &) = delete;

    static QStringList defaultCaptions()
    {
        QStringList captions;
        for (int i = 1; i <= 9; ++i)
            captions << QStringLiteral("Opción %1").arg(i);
        return captions;
    }

    // The settings file the settlement server reads the option captions from.
    void writeCaptions(const QStringList &captions)
    {
        QString text = QStringLiteral("[OPCIONES]\n");
        for (int i = 0; i < captions.size(); ++i)
            text += QStringLiteral("OPCION%1=%2\n").arg(i + 1).arg(captions[i]);
        m_folder.writeFile(QStringLiteral("VReinpay.Ini"), text);
    }

    void create()
    {
        Application->CreateForm(DtmReinpay);
        Application->CreateForm(DtmGnLibre);
        Application->CreateForm(FrmReinpay);
        Application->CreateForm(Captura);
    }

    TFrmReinpay &form() const { return *FrmReinpay; }
    TScriptedDialogService &dialogs() const { return *m_dialogs; }
    SettlementServerFolder &folder() { return m_folder; }

    // The texts of the boxes shown so far (modal windows left out).
    QStringList messages() const { return ShownMessages(*m_dialogs); }

    // The calls the stand-in servers answered so far, in order.
    std::vector<ServerCallRecord> calls() const
    {
        const std::lock_guard<std::mutex> lock(m_callsMutex);
        return m_calls;
    }
    // The calls of one method, remote function or provider.
    std::vector<ServerCallRecord> callsOf(const QString &method) const
    {
        std::vector<ServerCallRecord> found;
        for (const ServerCallRecord &record : calls()) {
            if (record.method.compare(method, Qt::CaseInsensitive) == 0)
                found.push_back(record);
        }
        return found;
    }
    // Where the first call of the method stands among all calls; -1 when none.
    int positionOf(const QString &method) const
    {
        const std::vector<ServerCallRecord> all = calls();
        for (int i = 0; i < int(all.size()); ++i) {
            if (all[size_t(i)].method.compare(method, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    void clearCalls()
    {
        const std::lock_guard<std::mutex> lock(m_callsMutex);
        m_calls.clear();
    }

    static QString settlementServer() { return QStringLiteral("VDefpay.VDefpayDmr"); }
    static QString moduleServer() { return QStringLiteral("VReinpay.VReinpayDmr"); }

private:
    TComApartment m_apartment;
    SettlementServerFolder m_folder;
    TScriptedDialogService *m_dialogs = nullptr;
    mutable std::mutex m_callsMutex;
    std::vector<ServerCallRecord> m_calls;
};
