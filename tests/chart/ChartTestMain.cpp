/*
 * Names QGuiApplication as the application type for the chart tests' environment.
 */
#include "QtTestEnvironment.h"

#include <QGuiApplication>

SEQ_QT_TEST_ENVIRONMENT(QGuiApplication)
