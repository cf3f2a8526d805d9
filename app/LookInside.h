#pragma once

#include "RunDetailsDlg.h"

#include <QObject>

#include <memory>
#include <utility>

class CRegionDlg;
class CSequencer;
class QAction;
class QWidget;

/// \brief The main window's way into its run: "Look Inside a Region…" (F4,
/// or its entry in the results menu) opens the region window on the first
/// 2,000 bases, or where it was left; a click on the genome map opens it on
/// 2,000 bases about the position clicked, a drag on the stretch dragged over.
class CLookInside : public QObject
{
    Q_OBJECT

public:
    /// \p window gets the entry as an action (for its shortcut and the
    /// context menu); \p source is how the region window reads the run.
    CLookInside(QWidget& window, CRunDetailsDlg::Source source);
    ~CLookInside() override;

    QAction* RegionAction() const { return m_pRegionAction; }
    /// \brief Shows the region window (made on first use) and brings it forward.
    void OpenRegion();
    /// \brief The region window, null until first opened.
    CRegionDlg* Region() const { return m_pRegion.get(); }
    /// \brief The genome positions under map pixels \p nX1 and \p nX2 of a
    /// map \p nWidth x \p nHeight pixels over \p nLength bases, as a region:
    /// [first, last + 1), widened about its middle to 2,000 bases when
    /// narrower (a click), within the genome.
    static std::pair<int, int> MapRegion(int nX1, int nX2, int nWidth, int nHeight, int nLength);
    /// \brief The window's run view may have changed: a region window
    /// showing a run that is no longer the one on show forgets it.
    void OnRunViewChanged();
    /// \brief Before the run goes (a reset, the window's end): a replay of
    /// it in hand is stopped and its thread joined.
    void StopLooking();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget& m_window;
    CRunDetailsDlg::Source m_source;
    QAction* m_pRegionAction = nullptr;
    std::unique_ptr<CRegionDlg> m_pRegion;
    QWidget* m_pMap = nullptr;
    int m_nPressX = -1;
    /// The ended run of the last run view; null while none is on show.
    const CSequencer* m_pShown = nullptr;
};
