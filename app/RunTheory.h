#pragma once

#include "RunDetailsDlg.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QWidget;

/// \brief The main window's way into the run model: the Run Details window
/// (F2, a double-click on the Statistics heading, or its menu entry) and the
/// "Show Expected Depths" toggle of the coverage chart, with their two menu
/// entries. Off and closed at start: until used, nothing on screen changes.
class CRunTheory : public QObject
{
    Q_OBJECT

public:
    /// \p window gets the two entries as actions (for their shortcuts and its
    /// context menu); \p source is
    /// how the details window reads the run; \p repaint redraws the window's
    /// panels after the toggle.
    CRunTheory(QWidget& window, CRunDetailsDlg::Source source, std::function<void()> repaint);
    ~CRunTheory() override;

    /// \brief The chart shows the expected depths. Any thread (the painters'
    /// threads read it every tick).
    bool ShowExpectedDepths() const { return m_bShowExpected.load(std::memory_order_relaxed); }

    /// \brief "Run Details…" (F2) and "Show Expected Depths" (checkable): for
    /// a context menu that gathers the window's entries.
    QAction* DetailsAction() const { return m_pDetailsAction; }
    QAction* ExpectedDepthsAction() const { return m_pExpectedAction; }

    /// \brief Shows the details window (made on first use) and brings it forward.
    void OpenDetails();
    /// \brief The details window, null until first opened.
    CRunDetailsDlg* Details() const { return m_pDetails.get(); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget& m_window;
    CRunDetailsDlg::Source m_source;
    std::function<void()> m_repaint;
    std::atomic<bool> m_bShowExpected{false};
    QAction* m_pDetailsAction = nullptr;
    QAction* m_pExpectedAction = nullptr;
    QWidget* m_pStatsHeading = nullptr;
    std::unique_ptr<CRunDetailsDlg> m_pDetails;
};

/// \brief Hover hints on the main window's five inputs, its statistics and
/// its panels: what each means, its unit and range, what it changes.
void AddRunHints(QWidget& window);
