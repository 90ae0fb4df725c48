#include <QApplication>

#include <gtest/gtest.h>

// The widgets and the event loop need a QApplication before any test runs. The tests
// are headless even where ctest's environment is absent (test discovery at build time).
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
