/*
 * Checks that a data module's reference to a form's component, written as a path such as
 * "FrmProceso.DCOMCnction", is bound whichever of the two is created first, and released when the
 * form goes. ProcessModule registers the reference with a callback that writes into its Query, and
 * ProcessForm brings the connection of that name. Application->CreateForm makes both and fills
 * their static Instance pointers, through which the form's create handler and the tests reach
 * them. Application->References() tells how many references still wait.
 */
#include "tests/support/WidgetTestSupport.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DataModule.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Timer.h"

namespace {

// A connection of a form, as the host's base form brings it.
class Connection : public TComponent
{
public:
    using TComponent::TComponent;
};

// A data set that names its remote server.
class RemoteDataSet : public TComponent
{
public:
    using TComponent::TComponent;
    Connection *RemoteServer = nullptr;
};

class ProcessModule : public TDataModule
{
public:
    explicit ProcessModule(TComponent *owner)
        : TDataModule(owner)
    {
        SetName("DtmProceso");
        // Query has to exist before the reference is made: the callback writes through it, and may
        // run at once when the form is already there.
        Query = new RemoteDataSet(this);
        Query->SetName("QryGnEmpre");
        ReferenceComponent<Connection>("FrmProceso.DCOMCnction",
                                       [this](Connection *server) { Query->RemoteServer = server; });
        SetOnCreate([this](TComponent *) {
            // Set ahead of the throw, so a handler that failed can be told from one that never
            // ran.
            CreateRan = true;
            if (FailCreate)
                throw Exception("Error al abrir el módulo");
        });
    }

    static inline ProcessModule *Instance = nullptr;
    static inline bool FailCreate = false;
    RemoteDataSet *Query;
    bool CreateRan = false;
};

class ProcessForm : public TForm
{
public:
    explicit ProcessForm(TComponent *owner)
        : TForm(owner)
    {
        SetName("FrmProceso");
        DCOMCnction = new Connection(this);
        DCOMCnction->SetName("DCOMCnction");
        // Records the state at this moment for the test to read later; without a module it stays
        // false.
        SetOnCreate([this](TComponent *) {
            BoundBeforeCreate = ProcessModule::Instance
                && ProcessModule::Instance->Query->RemoteServer == DCOMCnction;
        });
    }

    static inline ProcessForm *Instance = nullptr;
    Connection *DCOMCnction;
    bool BoundBeforeCreate = false;
};

class DataModuleTest : public WidgetTest
{
protected:
    void TearDown() override
    {
        // The statics outlive the fixture, so a pointer or flag left set would reach the next
        // test.
        WidgetTest::TearDown();
        ProcessModule::Instance = nullptr;
        ProcessForm::Instance = nullptr;
        ProcessModule::FailCreate = false;
    }
};

TEST_F(DataModuleTest, DataSetsNamingAFormsConnectionAreBoundBeforeTheFormsCreateHandler)
{
    Application->CreateForm(ProcessModule::Instance);
    EXPECT_TRUE(ProcessModule::Instance->CreateRan);
    EXPECT_EQ(ProcessModule::Instance->Query->RemoteServer, nullptr);
    EXPECT_EQ(Application->References().PendingCount(ProcessModule::Instance), 1);

    Application->CreateForm(ProcessForm::Instance);
    EXPECT_TRUE(ProcessForm::Instance->BoundBeforeCreate);
    EXPECT_EQ(Application->References().PendingCount(), 0);

    // The form goes first (the unload's order): the data set is left without a server
    // and waits for the next form of that name.
    delete ProcessForm::Instance;
    // Only the callback writes RemoteServer, so null here means it was called again with null.
    EXPECT_EQ(ProcessModule::Instance->Query->RemoteServer, nullptr);
    Application->CreateForm(ProcessForm::Instance);
    EXPECT_EQ(ProcessModule::Instance->Query->RemoteServer, ProcessForm::Instance->DCOMCnction);

    // The callback captures the module, so its reference must go with it, before the form's
    // deletion could call it.
    delete ProcessModule::Instance;
    EXPECT_EQ(Application->References().PendingCount(), 0);
    delete ProcessForm::Instance; // nothing left to unbind
}

TEST_F(DataModuleTest, AReferenceToAnExistingRootBindsAtOnce)
{
    Application->CreateForm(ProcessForm::Instance);
    Application->CreateForm(ProcessModule::Instance);
    EXPECT_EQ(ProcessModule::Instance->Query->RemoteServer, ProcessForm::Instance->DCOMCnction);
}

TEST_F(DataModuleTest, CreateHandlerErrorIsShownAndTheModuleStillExists)
{
    ProcessModule::FailCreate = true;
    Application->CreateForm(ProcessModule::Instance);
    ASSERT_NE(ProcessModule::Instance, nullptr);
    EXPECT_TRUE(ProcessModule::Instance->CreateRan);
    EXPECT_EQ(Shown(), QStringList{"Error al abrir el módulo"});
}

TEST_F(DataModuleTest, BadReferencesAreRefused)
{
    TDataModule module(Application);
    for (const char *path : {"", ".DCOMCnction", "FrmProceso.", "  "})
        EXPECT_THROW(Application->References().Add(&module, path, [](TComponent *) {}), Exception) << path;

    // A component of another class than the referrer expects.
    module.ReferenceComponent<TTimer>("FrmProceso.DCOMCnction", [](TTimer *) {});
    // The wrong class shows only now, when the form brings a Connection where a TTimer is
    // expected.
    EXPECT_THROW(Application->CreateForm(ProcessForm::Instance), EInvalidCast);
    EXPECT_EQ(ProcessForm::Instance, nullptr);
}

TEST_F(DataModuleTest, AMissingComponentStaysPending)
{
    TDataModule module(Application);
    // Starts as neither null nor a component of the form, so any call of the callback would show.
    TComponent *bound = &module;
    module.ReferenceComponent<TComponent>("FrmProceso.NoExiste", [&](TComponent *c) { bound = c; });
    ProcessModule::Instance = new ProcessModule(Application); // the form's create handler reads it
    Application->CreateForm(ProcessForm::Instance);
    EXPECT_EQ(bound, &module);
    EXPECT_EQ(Application->References().PendingCount(&module), 1);
}

} // namespace
