#include <QApplication>

#include <gtest/gtest.h>

// The report of the data module needs a GUI application (fonts), and Qt's SQL drivers
// an application object.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
