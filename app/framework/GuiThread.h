#pragma once

#include <QPointer>

#include <functional>

/// \brief Runs \p call on the GUI thread (the application object's thread)
/// without waiting for it: the worker threads' way to touch widgets.
///
/// Calls run in the order they were made, on a later turn of the GUI
/// thread's event loop, also when made from the GUI thread itself. Each call
/// and what it captured are destroyed on the GUI thread once it ran; calls
/// still queued when the application object goes are destroyed unrun.
/// Without an application object the call runs at once.
void RunOnGuiThread(std::function<void()> call);

/// \brief Runs \p call on the GUI thread and returns when it has returned
/// (the message box that the sequencing thread waits on).
///
/// On the GUI thread itself the call runs at once, so this never waits for
/// its own thread. From a worker it needs the GUI thread to go on processing
/// events: a GUI thread that waits for this worker must do so in a local
/// event loop, not in a plain join.
void RunOnGuiThreadAndWait(std::function<void()> call);

/// \brief A notice a worker thread gives when it ends: it calls \p member
/// of \p pObject on the GUI thread (RunOnGuiThread), or nothing when the
/// object is gone by then.
template <class T>
std::function<void()> GuiThreadNotice(T* pObject, void (T::*member)())
{
    return [pObject, member] {
        RunOnGuiThread([pLiving = QPointer<T>(pObject), member] {
            if (pLiving)
                (pLiving.data()->*member)();
        });
    };
}
