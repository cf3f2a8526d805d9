#include "QtTestEnvironment.h"

#include <QApplication>

SEQ_QT_TEST_ENVIRONMENT(QApplication)

// Under ThreadSanitizer: Qt is not built with it, so its own locks and
// atomics are invisible, and the memory calls that Qt and GLib make on their
// own threads (thread pool, font loading, the event loop) look like races.
// Those calls are left out. Every access that our code makes is still
// checked: the workers' reads of the run state and the sequencer against the
// Main Button's handlers, the reset and the window's end, and every call
// handed to the GUI thread (RunOnGuiThread orders its hand-over with a lock
// that the sanitizer sees).
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
