#include "platform/vcl/Forms.h"

#include <QApplication>

#include <gtest/gtest.h>

// The data module and the lookup dialog run with the host's QApplication; tests create
// their own application object. Headless also at test discovery, outside ctest.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
