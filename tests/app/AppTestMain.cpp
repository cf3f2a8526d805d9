#include "QtTestEnvironment.h"

#include <QApplication>

SEQ_QT_TEST_ENVIRONMENT(QApplication)

// Under ThreadSanitizer. Qt is not built with it, so its locks and atomics
// are invisible to it:
// - the memory calls that Qt and GLib make on their own threads (thread
//   pool, font loading, the event loop) look like races: left out;
// - a call handed to the GUI thread through Qt's event queue is built on
//   one thread and run on the other with the queue's lock in between, which
//   it cannot see. Left out: the frame controls' repaint requests, the calls
//   made through RunOnGuiThread, and the window's guard pointer that such a
//   call carries (built on a worker, read on the GUI thread).
// Every other access that our code makes is still checked: the workers'
// reads of the run state and the sequencer against the Main Button's
// handlers, the reset and the window's end.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "race:CFrameControl::PresentImage\n"
           "race:RunOnGuiThread\n"
           "race:QPointer<CSequencerDlg>::data\n";
}
