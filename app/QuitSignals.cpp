// Quit signals: noted by the handler, acted on by the GUI thread.

#include "QuitSignals.h"

#include "SequencerDlg.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_nQuitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal is noted from a handler");
// The handler's end of the pipe that wakes the GUI thread, and the GUI's.
int g_nWakeWrite = -1;
int g_nWakeRead = -1;

extern "C" void OnQuitSignal(int nSignal)
{
    const int nErrno = errno;
    g_nQuitSignal.store(nSignal);
    const char c = 1;
    // A full pipe already holds a wake-up: nothing is lost.
    [[maybe_unused]] const ssize_t nWritten = write(g_nWakeWrite, &c, 1);
    errno = nErrno;
}

}  // namespace

void InstallQuitSignals(CSequencerDlg& dlg)
{
    if (g_nWakeRead < 0) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;  // the signals keep their default action
        g_nWakeRead = fds[0];
        g_nWakeWrite = fds[1];
    }
    auto* pNotifier = new QSocketNotifier(g_nWakeRead, QSocketNotifier::Read, &dlg);
    QObject::connect(pNotifier, &QSocketNotifier::activated, &dlg, [&dlg] {
        char buffer[64];
        while (read(g_nWakeRead, buffer, sizeof buffer) > 0) {
        }
        if (g_nQuitSignal.load() != 0)
            dlg.QuitOnSignal();
    });
    struct sigaction action{};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int nSignal : kQuitSignals)
        sigaction(nSignal, &action, nullptr);
}

int QuitSignalReceived()
{
    return g_nQuitSignal.load();
}

void EndByQuitSignal()
{
    const int nSignal = g_nQuitSignal.load();
    if (nSignal == 0)
        return;
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(nSignal, &action, nullptr);
    raise(nSignal);
}
