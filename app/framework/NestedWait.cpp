/*
 * Until publishes its current loop so Wake can quit it.
 */
#include "NestedWait.h"

#include <QEventLoop>

void CNestedWait::Until(const std::function<bool()>& done)
{
    QEventLoop* const pOuter = m_pLoop;
    while (!done()) {
        QEventLoop loop;
        m_pLoop = &loop;
        loop.exec();
        // After a nested Until, Wake reaches the outer loop again.
        m_pLoop = pOuter;
    }
}

bool CNestedWait::Wake()
{
    if (!m_pLoop)
        return false;
    m_pLoop->quit();
    return true;
}
