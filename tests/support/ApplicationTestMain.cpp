#include "platform/vcl/Forms.h"

#include <QApplication>

#include <gtest/gtest.h>

// The module runs with the host's QApplication and application object; the preview
// goes through the application object's dialog service, which tests replace by a
// scripted one. Headless also at test discovery, outside ctest.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TApplication::Create();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TApplication::Destroy();
    return result;
}
