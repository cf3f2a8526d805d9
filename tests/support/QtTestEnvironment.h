#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

#include <gtest/gtest.h>

/// \brief Gives a test executable its Qt application object (App is
/// QGuiApplication or QApplication) for the whole run.
///
/// Registered as a global GoogleTest environment, so the application exists
/// only while tests run and listing the tests needs no display. Without a
/// platform chosen, the offscreen one is used. The standard folders are
/// Qt's test folders, never the user's own.
template <class App>
class CQtTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // What the programs keep in the user's folders (the runs table) goes
        // to Qt's test folders instead.
        QStandardPaths::setTestModeEnabled(true);
        if (QCoreApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        m_app = new App(m_argc, m_argv);
        // The window's runs table (runs.jsonl) starts empty in every test
        // process instead of growing with every run of the tests.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/runs.jsonl");
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    App* m_app = nullptr;
};

/// Registers the environment once per executable: put
/// SEQ_QT_TEST_ENVIRONMENT(QGuiApplication) in one source file.
#define SEQ_QT_TEST_ENVIRONMENT(App)                                                              \
    namespace {                                                                                   \
    [[maybe_unused]] ::testing::Environment* const g_qtTestEnvironment =                          \
        ::testing::AddGlobalTestEnvironment(new CQtTestEnvironment<App>);                         \
    }
