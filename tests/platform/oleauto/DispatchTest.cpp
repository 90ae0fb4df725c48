/*
 * Checks what DispInvoke does with arguments, results and errors on their way to a server and
 * back. A scripted server runs a lambda supplied by the test as its one method, so each test
 * decides what the server changes, returns or throws. The tests then compare the caller's
 * variables with what the lambda did.
 */
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A server whose method body the test supplies.
class TScriptedServer final : public IDispatch
{
public:
    // Has to be set before "Run" is called, as an empty function would throw an error of its own.
    // It receives the argument list by reference and can change it in place.
    std::function<Variant(QList<Variant> &)> Body;
    QString LastMethod;

    Variant Invoke(const QString &method, QList<Variant> &args) override
    {
        LastMethod = method;
        // MethodNotSupported raises an exception, so the body runs for "Run" alone.
        if (method != QLatin1String("Run"))
            MethodNotSupported(method);
        return Body(args);
    }
};

class DispatchTest : public ::testing::Test
{
protected:
    std::shared_ptr<TScriptedServer> FServer = std::make_shared<TScriptedServer>();
    // Built from FServer, so it has to stay declared after it. Both share the one server, which
    // lets a test set the body after the object exists.
    Variant FObject = Variant::FromDispatch(FServer);
};

TEST_F(DispatchTest, ByReferenceArgumentsComeBackByValueOnesDoNot)
{
    FServer->Body = [](QList<Variant> &args) {
        EXPECT_EQ(args.size(), 4);
        args[0] = Variant("server name");
        // This argument goes by value: the 100 written here must not replace the 1 in the caller's
        // request.
        args[1].PutElement(0, Variant(100));
        args[2] = VarArrayOf({Variant(0), Variant("0D:0H:1M:5S.")});
        args[3] = Variant("error text");
        return Variant(3);
    };
    Variant request = VarArrayOf({Variant(1), Variant(2)});
    Variant results = VarArrayOf({});
    Variant errorText = Variant(QString());
    const Variant result = DispInvoke(FObject, QStringLiteral("Run"),
                                      {DispArg::ByVal(Variant("ProcesarReinpay")),
                                       DispArg::ByVal(request), DispArg::ByRef(results),
                                       DispArg::ByRef(errorText)});
    EXPECT_EQ(VarType(result), Variant::varInteger);
    EXPECT_EQ(result.AsInteger(), 3);
    EXPECT_EQ(request[0].AsInteger(), 1) << "a by-value array changed by the server came back";
    EXPECT_EQ(VarArrayHighBound(results, 1), 1);
    EXPECT_EQ(results[1].AsString(), QStringLiteral("0D:0H:1M:5S."));
    EXPECT_EQ(errorText.AsString(), QStringLiteral("error text"));
}

TEST_F(DispatchTest, AByReferenceArrayChangedInPlaceComesBack)
{
    FServer->Body = [](QList<Variant> &args) {
        // Changes an element of the array without assigning a new value to the argument, and this
        // has to come back as well.
        args[0].PutElement(1, Variant("cambiado"));
        return Variant();
    };
    Variant request = VarArrayOf({Variant(1), Variant("original")});
    const Variant kept = request;
    const Variant result = DispInvoke(FObject, QStringLiteral("Run"), {DispArg::ByRef(request)});
    EXPECT_TRUE(VarIsEmpty(result));
    EXPECT_EQ(request[1].AsString(), QStringLiteral("cambiado"));
    EXPECT_EQ(kept[1].AsString(), QStringLiteral("original")) << "the copy held elsewhere changed";
}

TEST_F(DispatchTest, ServerSeesCopiesOfTheCallersValues)
{
    Variant seen;
    FServer->Body = [&seen](QList<Variant> &args) {
        // Taken before the change below. It must still read "cliente" afterwards, because a copied
        // array does not follow the one it came from.
        seen = args.at(0);
        args[0].PutElement(0, Variant("servidor"));
        return Variant();
    };
    Variant value = VarArrayOf({Variant("cliente")});
    DispInvoke(FObject, QStringLiteral("Run"), {DispArg::ByVal(value)});
    EXPECT_EQ(value[0].AsString(), QStringLiteral("cliente"));
    EXPECT_EQ(seen[0].AsString(), QStringLiteral("cliente"));
}

TEST_F(DispatchTest, FailuresReachTheCallerAsTheGeneralClassWithTheServersText)
{
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which does not fit Body.
    FServer->Body = [](QList<Variant> &) -> Variant {
        throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
    };
    Variant untouched("antes");
    try {
        DispInvoke(FObject, QStringLiteral("Run"), {DispArg::ByRef(untouched)});
        FAIL() << "no error";
    } catch (const EConvertError &) {
        FAIL() << "the server's own class crossed the call";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x' is not a valid integer value"));
    }
    // A call that fails leaves the by-reference arguments as they were.
    EXPECT_EQ(untouched.AsString(), QStringLiteral("antes"));

    try {
        DispInvoke(FObject, QStringLiteral("Desconocido"), {});
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Method 'Desconocido' not supported by automation object"));
    }
}

TEST(Dispatch, CallsOnValuesThatAreNoObjectRaiseVariantErrors)
{
    // An empty value, a null, a number and an object reference that holds no object: none has
    // anything to call.
    for (const Variant &v : {Variant(), Variant::Null(), Variant(1), Variant::FromDispatch(nullptr)}) {
        SCOPED_TRACE(VarType(v));
        EXPECT_THROW(DispInvoke(v, QStringLiteral("ProgramLogin"), {}), EVariantError);
    }
}

} // namespace
