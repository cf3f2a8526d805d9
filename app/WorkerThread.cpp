#include "WorkerThread.h"

CWorkerThread::~CWorkerThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CWorkerThread::Finish()
{
    // Ended before the GUI thread hears of it: whoever onEnded wakes finds
    // HasEnded() true.
    m_bEnded.store(true, std::memory_order_release);
    if (m_onEnded)
        m_onEnded();
}
