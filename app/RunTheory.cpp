/*
 * Ties the details window and the expected-depths toggle to the main window through two actions
 * and an event filter on the statistics heading. F2, the menu entry and a double-click all end in
 * OpenDetails, which makes the window once and then reuses it. The toggle stores a flag that
 * painters read from other threads, then asks for a repaint.
 */
#include "RunTheory.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

CRunTheory::CRunTheory(QWidget& window, CRunDetailsDlg::Source source, std::function<void()> repaint)
    : QObject(&window), m_window(window), m_source(std::move(source)), m_repaint(std::move(repaint))
{
    m_pDetailsAction = new QAction(QStringLiteral("Run Details\u2026"), &window);
    m_pDetailsAction->setObjectName(QStringLiteral("RunDetailsAction"));
    m_pDetailsAction->setShortcut(QKeySequence(Qt::Key_F2));
    m_pDetailsAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_pDetailsAction, &QAction::triggered, this, &CRunTheory::OpenDetails);

    m_pExpectedAction = new QAction(QStringLiteral("Show Expected Depths"), &window);
    m_pExpectedAction->setObjectName(QStringLiteral("ExpectedDepthsAction"));
    m_pExpectedAction->setCheckable(true);
    m_pExpectedAction->setChecked(false);
    connect(m_pExpectedAction, &QAction::toggled, this, [this](bool bOn) {
        // Stored before the repaint, so that the repaint sees the new value. Relaxed order is
        // enough, as no other data is handed over with the flag.
        m_bShowExpected.store(bOn, std::memory_order_relaxed);
        if (m_repaint)
            m_repaint();
    });

    // The actions belong to the window, so F2 works wherever its focus is;
    // the window's context menu shows them too.
    window.addAction(m_pDetailsAction);
    window.addAction(m_pExpectedAction);

    m_pStatsHeading = window.findChild<QWidget*>(QStringLiteral("IDC_STATS_TITLE"));
    if (m_pStatsHeading)
        m_pStatsHeading->installEventFilter(this);
}

CRunTheory::~CRunTheory() = default;

void CRunTheory::OpenDetails()
{
    if (!m_pDetails)
        m_pDetails = std::make_unique<CRunDetailsDlg>(m_source, &m_window);
    m_pDetails->show();
    m_pDetails->raise();
    m_pDetails->activateWindow();
}

bool CRunTheory::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pStatsHeading && pEvent->type() == QEvent::MouseButtonDblClick) {
        OpenDetails();
        // The double-click is used up here; other events go on to the heading as usual.
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
