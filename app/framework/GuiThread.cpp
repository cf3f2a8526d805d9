#include "GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

void RunOnGuiThread(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

void RunOnGuiThreadAndWait(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(call), Qt::BlockingQueuedConnection);
}
