// Draws consecutive numbers through the library in a process of its own, so a test can
// run several at once against one database: gnlibre_rmt_tool COUNT COMPANY TABLE
// COLUMN prints each number drawn on a line. The library's connection comes from the
// deployment settings in the environment. A failure prints its message and exits 1.

#include "library/UGnLibre.h"

#include "platform/oleauto/Variant.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: gnlibre_rmt_tool COUNT COMPANY TABLE COLUMN\n");
        return 2;
    }
    TApplication::Create();
    int result = 0;
    {
        TDtmGnLibre library(nullptr);
        const Variant key = Variant::VarArrayOf(
            {Variant(arguments.at(2).toInt()), Variant(arguments.at(3)), Variant(arguments.at(4))});
        try {
            for (int i = 0, count = arguments.at(1).toInt(); i < count; ++i)
                std::printf("%d\n", library.GenerarRMT(key));
        } catch (const Exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
            result = 1;
        }
    }
    std::fflush(stdout);
    TApplication::Destroy();
    return result;
}
