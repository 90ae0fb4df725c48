#include <QCoreApplication>

#include <gtest/gtest.h>

// Qt loads its database drivers (plugins) only once an application object exists.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
