/*
 * Compares what built modules expose with the lists they are meant to keep, from three sides: the
 * text of the linker's version script, the dynamic symbols read out of the binary, and what the
 * loader finds by name. Paths come from REINPAY_BINARY_DIR and REINPAY_SOURCE_DIR, so both must be
 * set before the tests run. A small probe module shows that the hiding works for code linked in
 * from a static library too.
 */
#include "ElfSymbols.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <dlfcn.h>
#include <memory>

namespace {

const QStringList TwelveExports = {
    "CambiarTamanoW",   "CambiarTamano",     "CambiarAltura",     "getServerPublicTW",
    "getServerNameNetW", "getServerGuidNetW", "VOpLoadDllW",       "getServerPublicT",
    "getServerNameNet", "getServerGuidNet",  "VOpUnLoadDll",      "VOpLoadDll",
};

QString BinaryPath(const char *fileName)
{
    return QString::fromLocal8Bit(qgetenv("REINPAY_BINARY_DIR")) + "/bin/" + fileName;
}

struct TLibraryCloser
{
    void operator()(void *handle) const { dlclose(handle); }
};
using TLibrary = std::unique_ptr<void, TLibraryCloser>;

TLibrary Load(const QString &path)
{
    // RTLD_NOW resolves undefined functions at once, so a missing one fails here and not at its
    // first call; RTLD_LOCAL keeps the module's symbols out of later lookups by other libraries.
    TLibrary library(dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL));
    // An ASSERT cannot be used in a function that returns a value, so callers check the handle
    // again. A null handle is never passed to dlclose, since unique_ptr skips its deleter then.
    EXPECT_TRUE(library) << dlerror();
    return library;
}

// What the module exports beyond its list (start-up and shut-down entries aside).
QStringList UnlistedExports(const QString &path, const QStringList &listed)
{
    QStringList unlisted;
    for (const QString &name : DefinedDynamicSymbols(path)) {
        if (!listed.contains(name) && name != "_init" && name != "_fini")
            unlisted.append(name);
    }
    return unlisted;
}

TEST(ModuleExportsTest, VersionScriptNamesExactlyTheTwelveExports)
{
    QFile map(QString::fromLocal8Bit(qgetenv("REINPAY_SOURCE_DIR")) + "/host/CReinpay.map");
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(map.readAll());
    const int global = text.indexOf("global:");
    const int local = text.indexOf("local:");
    ASSERT_TRUE(global >= 0 && local > global);

    // The 7 is the length of "global:", so the cut starts right after it and stops before
    // "local:". From "global: A; B; local:" the split gives A and B.
    QStringList names = text.mid(global + 7, local - global - 7)
                            .split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>(TwelveExports.begin(), TwelveExports.end()));
    // The sets above drop duplicates; the count catches a name listed twice.
    EXPECT_EQ(names.size(), 12);
    EXPECT_TRUE(text.mid(local).contains(QRegularExpression("local:\\s*\\*\\s*;")));
}

TEST(ModuleExportsTest, ReinpayModuleLoadsAndExportsNothingButItsList)
{
    const QString path = BinaryPath("CReinpay.qmod");
    TLibrary module = Load(path);
    ASSERT_TRUE(module);
    EXPECT_EQ(UnlistedExports(path, TwelveExports).join(" "), "");
}

TEST(ModuleExportsTest, ModuleMechanismHidesEverythingButTheList)
{
    const QString path = BinaryPath("ProbeModule.qmod");
    TLibrary module = Load(path);
    ASSERT_TRUE(module);

    EXPECT_EQ(DefinedDynamicSymbols(path).join(" "), "ProbeExport");
    // dlsym wants linker names: the C++ function appears mangled, 17 being the length of
    // ProbeLibraryValue.
    const struct {
        const char *name;
        bool visible;
    } cases[] = {{"ProbeExport", true}, {"ProbeInternal", false}, {"ProbeLibraryExport", false},
                 {"_Z17ProbeLibraryValuev", false}};
    for (const auto &c : cases)
        EXPECT_EQ(dlsym(module.get(), c.name) != nullptr, c.visible) << c.name;

    using TProbe = int (*)();
    auto probe = reinterpret_cast<TProbe>(dlsym(module.get(), "ProbeExport"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe(), 42) << "the hidden library's code is linked in and runs";
}

TEST(ModuleExportsTest, SymbolReaderRejectsWhatIsNotAnElfObject)
{
    const QString source = QString::fromLocal8Bit(qgetenv("REINPAY_SOURCE_DIR")) + "/host/CReinpay.map";
    // The map file exists but is plain text, the next path does not exist. Both must throw,
    // because an empty list would pass as a module with no unlisted exports.
    EXPECT_THROW(DefinedDynamicSymbols(source), std::runtime_error);
    EXPECT_THROW(DefinedDynamicSymbols(BinaryPath("no-such-module.qmod")), std::runtime_error);
}

} // namespace
