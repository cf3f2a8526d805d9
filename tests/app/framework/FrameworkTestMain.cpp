/*
 * Passes QApplication to the test environment macro, since widgets need it.
 */
#include "QtTestEnvironment.h"

#include <QApplication>

SEQ_QT_TEST_ENVIRONMENT(QApplication)
