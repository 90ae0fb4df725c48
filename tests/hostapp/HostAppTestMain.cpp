#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstring>

#include <gtest/gtest.h>

// The tests run without an application object of their own. Started with
// "--grab FILE" the program instead writes a picture of the X screen it runs on: the
// real-window test takes its screenshot that way.
int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--grab") == 0) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        QGuiApplication application(argc, argv);
        return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
