#pragma once

#include <functional>

class QEventLoop;

/// \brief A wait on the GUI thread that keeps its events going: nested event
/// loops, one after another, until a condition holds.
///
/// Whatever the wait is for must call Wake() on the GUI thread when it may
/// have changed the condition (a worker's end, posted): that quits the loop in
/// hand, and the condition is looked at again. A change posted before a loop
/// starts is seen by the test before it, so no wake-up is missed.
class CNestedWait
{
public:
    CNestedWait() = default;
    CNestedWait(const CNestedWait&) = delete;
    CNestedWait& operator=(const CNestedWait&) = delete;

    /// Returns once \p done holds. GUI thread.
    void Until(const std::function<bool()>& done);
    /// Quits the loop in hand; false when no wait is in hand. GUI thread.
    bool Wake();

private:
    QEventLoop* m_pLoop = nullptr;
};
