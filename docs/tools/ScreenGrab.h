#pragma once
// What the screenshot tools share: a piece of the X server's screen, saved
// as PNG, and a wait that keeps the window's events going.

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>

// What the screen shows of \p widget, its window frame too if asked.
inline QPixmap Grab(QWidget* widget, bool bWithWindowFrame = false)
{
    const QRect r = bWithWindowFrame ? widget->frameGeometry()
                                     : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return widget->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
}

// Saves \p picture as out/name and prints the path; says why not on stderr,
// naming \p pTool.
inline bool SaveShot(const char* pTool, const QPixmap& picture, const QDir& out, const QString& name)
{
    const QString path = out.filePath(name);
    if (!picture.save(path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", pTool, qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Lets the window's events run until \p done says so.
inline void WaitFor(const std::function<bool()>& done)
{
    while (!done())
        QTest::qWait(10);
}
