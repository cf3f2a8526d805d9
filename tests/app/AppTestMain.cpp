#include "QtTestEnvironment.h"

#include <QApplication>

SEQ_QT_TEST_ENVIRONMENT(QApplication)

// Under ThreadSanitizer: Qt is not built with it, so its own locks and
// atomics are invisible and the memory calls it makes from its own threads
// (thread pool, font loading, its GLib event loop) look like races. Those calls are left out;
// every access that our code makes is still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
