// The two worker threads of a run: the sequencing thread and the ticker.

#include "RunThreadProcs.h"

#include "Clock.h"
#include "ElapsedTime.h"
#include "Sequencer.h"

#include <chrono>
#include <thread>

int SequenceThreadProc(std::unique_ptr<SequenceThreadParams> pParams)
{
    const SequenceThreadParams params = *pParams;
    pParams.reset();

    // Whatever ends the loop also ends the ticker.
    const RunResult result = params.pSequencer->Run(*params.pRunning, [&] { params.pTicking->store(false); });

    // A completed run's consensus and accuracy are in place before the
    // sequencer says solved, and that before the window hears of the end:
    // no painter sees the finished state without the result.
    if (result == RunResult::Completed) {
        if (params.onCompleted)
            params.onCompleted();
        return 0;
    }
    if (params.onAborted)
        params.onAborted();
    return 0;
}

int TickerThreadProc(std::unique_ptr<TickerThreadParams> pParams)
{
    const TickerThreadParams params = *pParams;
    const double dStartTime = *params.pStartTime;
    pParams.reset();

    // At least one tick, also when the run ended before this thread began:
    // the window then still shows the run's time, not zero.
    bool bTicking = true;
    do {
        const double t = ClockMs() * 0.001 - dStartTime;
        params.pElapsed->store(t);
        DrawElapsedTime(*params.pElapsedCtrl, t);
        // Read before the repaint: a flag cleared during this tick still
        // gets one more whole tick.
        bTicking = params.pTicking->load();
        if (params.repaint)
            params.repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (bTicking);
    return 0;
}
