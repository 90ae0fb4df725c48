#include "platform/oleauto/ComObj.h"

#include <QApplication>

#include <gtest/gtest.h>

// The components are widgets (a GUI application) and reach the module server through
// activation, which needs an apartment on this thread.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TComApartment apartment;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
