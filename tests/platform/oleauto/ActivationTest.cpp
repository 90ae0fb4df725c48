/*
 * Activates automation servers through a text registry and checks what comes back, from the lookup
 * by program id or identifier, through loading the library and its entry point, to calls on the
 * object made. The path of the registry travels in the environment variable REINPAY_REGISTRY,
 * which the fixture sets and clears around each test. Activation also needs an apartment on the
 * calling thread, which the fixture holds for the main thread and the worker threads must open
 * themselves. The last tests repeat the activation through SDCOMConnection, which chooses the
 * server from its properties.
 */
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString TestGuid = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
// Both entries lead to builds of the same test server, which answers ProgId with the name it was
// created under. That answer is how a test tells which entry was used.
const QString BridgeGuid = QStringLiteral("{F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F}");

// Each test writes its own registry into a fresh folder and points the activation at
// it; the test server is copied there so that relative paths are exercised.
class ActivationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(OLEAUTO_TEST_SERVER), FFolder.filePath("server.so")));
        // A line holds program id, identifier and library, separated by semicolons; comments and
        // empty lines are skipped. The bare name server.so is looked for in the folder of the
        // registry, while the second entry gives the library's path as it was built.
        WriteRegistry(QStringLiteral("# servers of the tests\n"
                                     "\n"
                                     "Test.Server;%1;server.so\n"
                                     "Test.Bridge;%2;%3\n")
                          .arg(TestGuid, BridgeGuid, QStringLiteral(OLEAUTO_TEST_SERVER)));
    }

    // The variable belongs to the whole process, and the folder it points into is deleted with the
    // fixture.
    void TearDown() override { qunsetenv("REINPAY_REGISTRY"); }

    // Replaces the file in place under the same name. It is closed before the variable is set, so
    // an activation reads the complete text and not a part still in the buffer.
    void WriteRegistry(const QString &text)
    {
        QFile file(FFolder.filePath("servers.reg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        qputenv("REINPAY_REGISTRY", QFile::encodeName(file.fileName()));
    }

    // Turns the outcome into text that can be compared: the message of the exception, or a fixed
    // phrase when the activation succeeds. Exceptions of other classes pass through and fail the
    // test.
    static QString ActivationError(const std::function<void()> &activate)
    {
        try {
            activate();
        } catch (const Exception &e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    }

    // Declared before the apartment and therefore destroyed after it, so the folder with the
    // server's library outlives the apartment.
    QTemporaryDir FFolder;
    TComApartment FApartment;
};

// The registry is kept between activations, yet a registry rewritten in place (even
// to the same length, within the same second) or made unreadable takes effect at the
// next activation.
TEST_F(ActivationTest, AChangedRegistryTakesEffectAtTheNextActivation)
{
    EXPECT_EQ(VarType(CreateOleObject(QStringLiteral("Test.Server"))), Variant::varDispatch);
    WriteRegistry(QStringLiteral("Test.Otro00;%1;server.so\n").arg(TestGuid));
    EXPECT_EQ(ActivationError([] { CreateOleObject(QStringLiteral("Test.Server")); }),
              QStringLiteral("Invalid class string: Test.Server"));
    // Test.Otro00 and Test.Server both have 11 characters, so this file is exactly as long as the
    // one it replaces. A cache that compared only sizes would go on refusing Test.Server.
    WriteRegistry(QStringLiteral("Test.Server;%1;server.so\n").arg(TestGuid));
    EXPECT_EQ(VarType(CreateOleObject(QStringLiteral("Test.Server"))), Variant::varDispatch);
    WriteRegistry(QStringLiteral("Test.Server;sin guid;server.so\n"));
    EXPECT_TRUE(ActivationError([] { CreateOleObject(QStringLiteral("Test.Server")); })
                    .contains(QStringLiteral("Malformed server registry line 1")));
    // A registry read earlier must not stand in for one that is no longer there.
    QFile::remove(FFolder.filePath("servers.reg"));
    EXPECT_TRUE(ActivationError([] { CreateOleObject(QStringLiteral("Test.Server")); })
                    .contains(QStringLiteral("Cannot read the server registry")));
}

TEST_F(ActivationTest, ByProgramIdAndByGuid)
{
    // The lookup ignores case, yet the object answers with the spelling of the registry. The
    // server keeps the name it is handed and accepts only names that begin with "Test.", so
    // passing on the caller's lower case text would have failed.
    const Variant byName = CreateOleObject(QStringLiteral("test.server"));
    EXPECT_EQ(VarType(byName), Variant::varDispatch);
    EXPECT_EQ(DispInvoke(byName, QStringLiteral("ProgId"), {}).AsString(), QStringLiteral("Test.Server"));

    // The machine name does not change where the server is found: the identifier is looked up in
    // the same registry, again without regard to case.
    const Variant byGuid = CreateRemoteComObject(QStringLiteral("servidor01"), BridgeGuid.toLower());
    EXPECT_EQ(DispInvoke(byGuid, QStringLiteral("ProgId"), {}).AsString(), QStringLiteral("Test.Bridge"));
    EXPECT_EQ(ProgIDFromCLSID(TestGuid), QStringLiteral("Test.Server"));
}

TEST_F(ActivationTest, ErrorsNameWhatIsWrong)
{
    const struct {
        const char *Name;
        QString Registry;
        std::function<void()> Activate;
        QString Expected;
    } cases[] = {
        {"unknown program id", QString(), [] { CreateOleObject(QStringLiteral("Nadie.Server")); },
         QStringLiteral("Invalid class string: Nadie.Server")},
        {"unknown guid", QString(),
         [] { CreateComObjectFromGuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")); },
         QStringLiteral("Class not registered: {00000000-0000-0000-0000-000000000001}")},
        {"library does not make the object", QStringLiteral("Other.Server;%1;server.so\n").arg(TestGuid),
         [] { CreateOleObject(QStringLiteral("Other.Server")); },
         QStringLiteral("does not create 'Other.Server'")},
        {"malformed line", QStringLiteral("# first\nTest.Server;%1;server.so\nTest.Broken;not-a-guid;x.so\n").arg(TestGuid),
         [] { CreateOleObject(QStringLiteral("Test.Server")); },
         QStringLiteral("Malformed server registry line 3")},
        {"missing field", QStringLiteral("Test.Server;%1\n").arg(TestGuid),
         [] { CreateOleObject(QStringLiteral("Test.Server")); },
         QStringLiteral("Malformed server registry line 1")},
        {"missing library", QStringLiteral("Test.Server;%1;missing.so\n").arg(TestGuid),
         [] { CreateOleObject(QStringLiteral("Test.Server")); },
         QStringLiteral("Cannot load the server library")},
        {"missing entry point", QStringLiteral("Test.Server;%1;%2\n").arg(TestGuid, QStringLiteral(OLEAUTO_NOENTRY_SERVER)),
         [] { CreateOleObject(QStringLiteral("Test.Server")); },
         QStringLiteral("has no entry point ReinpayCreateServerObject")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Registry.isNull())
            WriteRegistry(c.Registry);
        // The activation runs a second time only when the check fails, to print the message it
        // gave.
        EXPECT_TRUE(ActivationError(c.Activate).contains(c.Expected)) << ActivationError(c.Activate).toStdString();
    }

    // The details that point at the fault: file and line, library path and loader text.
    WriteRegistry(QStringLiteral("Test.Server;%1;missing.so\n").arg(TestGuid));
    const QString missing = ActivationError([] { CreateOleObject(QStringLiteral("Test.Server")); });
    EXPECT_TRUE(missing.contains(FFolder.filePath("missing.so"))) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("No such file"))) << missing.toStdString();

    // Points at a file that was never written, as opposed to one removed after use.
    qputenv("REINPAY_REGISTRY", QFile::encodeName(FFolder.filePath("none.reg")));
    EXPECT_TRUE(ActivationError([] { CreateOleObject(QStringLiteral("Test.Server")); })
                    .contains(QStringLiteral("Cannot read the server registry")));
}

TEST_F(ActivationTest, AThreadWithoutItsOwnApartmentCannotActivate)
{
    QString withoutApartment;
    QString withApartment;
    // An apartment belongs to one thread, so the fixture's does not cover this one. The same
    // activation is tried before and after the worker opens its own.
    std::thread worker([&] {
        withoutApartment = ActivationError([] { CreateOleObject(QStringLiteral("Test.Server")); });
        TComApartment apartment;
        withApartment = ActivationError([] { CreateOleObject(QStringLiteral("Test.Server")); });
    });
    // The texts are read only after the join, when the worker can no longer be writing them.
    worker.join();
    EXPECT_EQ(withoutApartment, QStringLiteral("CoInitialize has not been called"));
    EXPECT_EQ(withApartment, QStringLiteral("(no error)"));
}

TEST(Apartment, NestedInitialisationCounts)
{
    // A new thread starts with nothing initialised, whatever the main thread has done before.
    std::thread worker([] {
        EXPECT_FALSE(CoIsInitialized());
        // The first call returns 0 and a nested one 1, and both have to be undone: after two calls
        // and one CoUninitialize the thread is still initialised.
        EXPECT_EQ(CoInitialize(), 0);
        EXPECT_EQ(CoInitialize(), 1);
        CoUninitialize();
        EXPECT_TRUE(CoIsInitialized());
        CoUninitialize();
        EXPECT_FALSE(CoIsInitialized());
        CoUninitialize(); // one too many does no harm
        EXPECT_FALSE(CoIsInitialized());
    });
    worker.join();
}

TEST_F(ActivationTest, ServerMethodsThroughTheLoadedLibrary)
{
    const Variant server = CreateOleObject(QStringLiteral("Test.Server"));
    Variant login = VarArrayOf({Variant(1), Variant("clave errada")});
    Variant results = VarArrayOf({});
    Variant errorText = Variant(QString());
    // The server returns login[0], here 1, as the code and copies login[1] into the error text.
    // The second result is the high bound of the login array plus one: 1 + 1 = 2, its number of
    // elements.
    const Variant code = DispInvoke(server, QStringLiteral("ProgramLogin"),
                                    {DispArg::ByRef(login), DispArg::ByRef(results), DispArg::ByRef(errorText)});
    EXPECT_EQ(code.AsInteger(), 1);
    EXPECT_EQ(errorText.AsString(), QStringLiteral("clave errada"));
    EXPECT_EQ(results[1].AsInteger(), 2);

    Variant byValue("x");
    Variant byReference("y");
    // The server overwrites both arguments with "changed" and their position. The first becomes
    // "changed 0" only on the server's side, while "changed 1" comes back.
    DispInvoke(server, QStringLiteral("Overwrite"), {DispArg::ByVal(byValue), DispArg::ByRef(byReference)});
    EXPECT_EQ(byValue.AsString(), QStringLiteral("x"));
    EXPECT_EQ(byReference.AsString(), QStringLiteral("changed 1"));

    // The derived class is caught first; after the handler for Exception it could never be
    // reached, and the test would miss a server class that crossed the call.
    try {
        DispInvoke(server, QStringLiteral("Fail"), {});
        FAIL() << "no error";
    } catch (const EConvertError &) {
        FAIL() << "the server's own class crossed the call";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La conversión falló en el servidor"));
    }
}

TEST_F(ActivationTest, ConnectionOpensClosesAndReopens)
{
    SDCOMConnection connection(nullptr);
    EXPECT_FALSE(connection.Connected());
    // A closed connection raises an error here and does not hand out an empty object.
    EXPECT_THROW(connection.AppServer(), Exception);
    connection.Close(); // closing a closed connection does nothing

    connection.SetComputerName(QStringLiteral("servidor01"));
    connection.SetServerGUIDProperty(TestGuid);
    connection.SetServerNameProperty(QStringLiteral("Test.Server"));
    // Setting the property to true connects just as Open does, which the second half of the test
    // uses.
    connection.SetConnected(true);
    ASSERT_TRUE(connection.Connected());
    EXPECT_EQ(DispInvoke(connection.AppServer(), QStringLiteral("ProgId"), {}).AsString(),
              QStringLiteral("Test.Server"));
    const auto firstObject = connection.AppServer().Dispatch();

    connection.Close();
    EXPECT_FALSE(connection.Connected());
    EXPECT_THROW(connection.AppServer(), Exception);
    connection.Open();
    EXPECT_NE(connection.AppServer().Dispatch(), firstObject) << "reopening must start a new session";
}

TEST_F(ActivationTest, ConnectionPrefersOverridesThenNameThenGuid)
{
    // The order is name override, server name, identifier override, server identifier. In the
    // first three cases the lower settings point at the other server, so a wrong order would show
    // in the answer; the last has only the identifier left.
    const struct {
        const char *Name;
        QString NameOverride;
        QString Name_;
        QString GuidOverride;
        QString Guid;
        QString Expected;
    } cases[] = {
        {"name override", QStringLiteral("Test.Bridge"), QStringLiteral("Test.Server"), TestGuid, TestGuid, QStringLiteral("Test.Bridge")},
        {"server name", QString(), QStringLiteral("Test.Server"), BridgeGuid, BridgeGuid, QStringLiteral("Test.Server")},
        {"guid override", QString(), QString(), BridgeGuid, TestGuid, QStringLiteral("Test.Bridge")},
        {"server guid", QString(), QString(), QString(), TestGuid, QStringLiteral("Test.Server")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new connection for each case, so that no setting carries over from the one before.
        SDCOMConnection connection(nullptr);
        connection.SetServerName(c.NameOverride);
        connection.SetServerNameProperty(c.Name_);
        connection.SetServerGUID(c.GuidOverride);
        connection.SetServerGUIDProperty(c.Guid);
        connection.Open();
        EXPECT_EQ(DispInvoke(connection.AppServer(), QStringLiteral("ProgId"), {}).AsString(), c.Expected);
    }
}

TEST_F(ActivationTest, AFailedConnectStaysClosed)
{
    SDCOMConnection connection(nullptr);
    // Neither a name nor an identifier is set at this point; the second attempt has a name, but
    // one the registry does not know.
    EXPECT_THROW(connection.Open(), Exception); // nothing to activate
    connection.SetServerNameProperty(QStringLiteral("Nadie.Server"));
    EXPECT_THROW(connection.SetConnected(true), Exception);
    EXPECT_FALSE(connection.Connected());
}

} // namespace
