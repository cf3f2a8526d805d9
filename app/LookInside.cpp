/*
 * Turns the F4 action and mouse presses on the genome map into calls on one region window, made on
 * first use and kept. A press on the map notes its column, and the release turns the two columns
 * into a span of bases for that window. The run is asked of the source each time rather than held,
 * and the one pointer kept serves to tell whether the run on show is still the same.
 */
#include "LookInside.h"

#include "RegionDlg.h"

#include "GenomeMap.h"
#include "Region.h"
#include "RunState.h"
#include "Sequencer.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>


CLookInside::CLookInside(QWidget& window, CRunDetailsDlg::Source source)
    : QObject(&window), m_window(window), m_source(std::move(source))
{
    setObjectName(QStringLiteral("LookInside"));
    m_pRegionAction = new QAction(QStringLiteral("Look Inside a Region\u2026"), &window);
    m_pRegionAction->setObjectName(QStringLiteral("LookInsideAction"));
    m_pRegionAction->setShortcut(QKeySequence(Qt::Key_F4));
    m_pRegionAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_pRegionAction, &QAction::triggered, this, &CLookInside::OpenRegion);
    window.addAction(m_pRegionAction);
    // Found by object name, so the map must already be a child of the window here. Without it the
    // action still works.
    m_pMap = window.findChild<QWidget*>(QStringLiteral("IDC_GENOME_MAP"));
    if (m_pMap)
        m_pMap->installEventFilter(this);
}

std::pair<int, int> CLookInside::MapRegion(int nX1, int nX2, int nWidth, int nHeight, int nLength)
{
    const auto [nFrom, nTo] = GenomeMapSpan(nX1, nX2, nWidth, nHeight, nLength);
    return WidenRun(nFrom, nTo, 0, nLength);
}

bool CLookInside::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pMap)
        return QObject::eventFilter(pWatched, pEvent);
    const auto* pMouse = pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonRelease
                             ? static_cast<QMouseEvent*>(pEvent)
                             : nullptr;
    if (!pMouse || pMouse->button() != Qt::LeftButton)
        return QObject::eventFilter(pWatched, pEvent);
    const int x = static_cast<int>(pMouse->position().x());
    if (pEvent->type() == QEvent::MouseButtonPress) {
        m_nPressX = x;
        return true;
    }
    const RunDetailsSource run = m_source();
    if (m_nPressX < 0 || !run.pSequencer)
        return true;
    // The columns picked; the region window widens them within their record.
    const auto [nFrom, nTo] = GenomeMapSpan(m_nPressX, x, m_pMap->width(), m_pMap->height(), run.pSequencer->GenomeLength());
    m_nPressX = -1;
    // OpenRegion comes first because it makes the window. The stretch it asks for itself is
    // replaced by the call below, even while a replay is still in hand.
    OpenRegion();
    m_pRegion->ShowRegion(nFrom, nTo);
    return true;
}

// Defined here, where CRegionDlg is a complete type: the header only declares it, and the
// unique_ptr must be able to delete it.
CLookInside::~CLookInside() = default;

void CLookInside::OpenRegion()
{
    const bool bFirst = !m_pRegion;
    if (bFirst)
        m_pRegion = std::make_unique<CRegionDlg>(m_source, &m_window);
    m_pRegion->show();
    m_pRegion->raise();
    m_pRegion->activateWindow();
    if (bFirst)
        m_pRegion->ShowRegion(0, 1);  // the genome's first bases, widened within its first record
    else if (!m_pRegion->ShowsARun())
        m_pRegion->ShowAgain();  // the run on show, where the last one was left
}

void CLookInside::OnRunViewChanged()
{
    // Only an ended run is looked inside: anything else (a reset, a load, a
    // new run under way) means the run the picture shows is gone.
    const RunDetailsSource run = m_source();
    if (m_pRegion && (run.nState != STATE_FINISHED || run.pSequencer != m_pShown))
        m_pRegion->ForgetRun();
    // Noted after the comparison, which needs the run of the previous call.
    m_pShown = run.nState == STATE_FINISHED ? run.pSequencer : nullptr;
}

void CLookInside::StopLooking()
{
    if (m_pRegion)
        m_pRegion->StopCollecting();
}
