#include <QGuiApplication>

#include <gtest/gtest.h>

// Fonts and text measuring need a GUI application object; the tests run on
// Qt's offscreen platform.
int main(int argc, char** argv)
{
    // Also when the test list is read at build time, without the test's
    // environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
