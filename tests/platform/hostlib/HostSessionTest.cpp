/*
 * Loads a separately built module with dlopen and calls its exported functions by name, to check
 * that session variables, the application object and exception types are one and the same on both
 * sides of the library boundary. SetUp opens the module for each test, Function turns a symbol
 * name into a callable pointer, and the handle closes when the fixture is destroyed.
 */
#include "platform/hostlib/HostSession.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <dlfcn.h>
#include <memory>

namespace {

struct TLibraryCloser
{
    // unique_ptr skips its deleter for a null pointer, so a failed dlopen leaves nothing to close.
    void operator()(void *handle) const { dlclose(handle); }
};

// The probe is a module with hidden visibility, loaded the way the host loads
// CReinpay.qmod; what it writes must be what this executable reads.
class HostSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray path = qgetenv("REINPAY_BINARY_DIR") + "/bin/SessionProbe.qmod";
        // RTLD_NOW resolves every function at load, so an undefined symbol fails here, where
        // dlerror can name it, and not at some later call.
        FModule.reset(dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL));
        ASSERT_TRUE(FModule) << dlerror();
    }

    // F has to match the exported signature exactly, because a symbol found by name carries no
    // type to check the cast against.
    template <class F>
    F Function(const char *name)
    {
        void *address = dlsym(FModule.get(), name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<F>(address);
    }

    std::unique_ptr<void, TLibraryCloser> FModule;
};

TEST_F(HostSessionTest, ModuleAndHostShareOneSetOfSessionVariables)
{
    gInSessionID = 4711;
    Function<void (*)(const char16_t *, HWND)>("ProbeWriteSession")(u"SRVNOMINA", HWND(0x2a));

    EXPECT_EQ(gStParSrv, "SRVNOMINA");
    EXPECT_EQ(gHandleTareas, HWND(0x2a));
    EXPECT_EQ(Function<int (*)()>("ProbeReadSessionID")(), 4711);
}

TEST_F(HostSessionTest, ModuleSeesTheOneApplicationObject)
{
    TApplication *application = TApplication::Create();
    EXPECT_EQ(Function<TApplication *(*)()>("ProbeApplication")(), application);
    TApplication::Destroy();
    EXPECT_EQ(Function<TApplication *(*)()>("ProbeApplication")(), nullptr);
}

TEST_F(HostSessionTest, ModuleErrorsKeepTheirClassInTheHost)
{
    auto raise = Function<void (*)(const char16_t *)>("ProbeRaise");
    try {
        raise(u"'abc' is not a valid integer value");
        FAIL() << "nothing raised";
    } catch (const EConvertError &error) {
        // Reaching this handler already proves that both sides agree on the type; otherwise the
        // exception would fall through to the catch-all below.
        EXPECT_EQ(error.Message(), "'abc' is not a valid integer value");
        EXPECT_EQ(ExceptionMessage(error), "'abc' is not a valid integer value");
    } catch (...) {
        FAIL() << "the module's EConvertError is another type in the host";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
