#include "platform/vcl/Forms.h"

#include <QApplication>

#include <gtest/gtest.h>

// The report of the data module needs a GUI application (fonts), Qt's SQL drivers an
// application object, and the data module its owner, the platform's application.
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
