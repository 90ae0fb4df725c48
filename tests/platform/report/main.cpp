#include "platform/vcl/Forms.h"

#include <QApplication>
#include <gtest/gtest.h>

// Text layout and the preview need a QApplication; the preview goes through the
// application object's dialog service, which the tests replace by a scripted one.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TApplication::Create();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TApplication::Destroy();
    return result;
}
