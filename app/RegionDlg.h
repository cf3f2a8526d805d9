#pragma once

#include "Region.h"
#include "RegionPicture.h"
#include "RunDetailsDlg.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CGenomePlaces;
class CRunPlacements;
class CWorkerThread;
class QLabel;
class QPushButton;
class QTimer;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

/// \brief The region picture on screen: paints it with the drawing layer,
/// zooms with the wheel (about the base under the pointer) and reports
/// clicks as hits.
class CRegionPictureWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CRegionPictureWidget(QWidget* parent = nullptr);

    void SetData(RegionPictureData data);
    const RegionPictureData& Data() const { return m_data; }
    RegionPictureViewport& Viewport() { return m_view; }
    /// The whole region across the lanes' width.
    void ShowWholeRegion();
    /// Zooms by \p dFactor about the base at pixel \p nX of the widget.
    void Zoom(double dFactor, int nX);
    /// Bases the lanes show across at the current zoom.
    double BasesAcross() const;

signals:
    void Clicked(const RegionPictureHit& hit);
    void ViewportChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    /// The keyboard's way round the picture: the arrows move a cursor along
    /// the bases and between the lanes and the rows of reads (the view
    /// following), + and - zoom about it, Home and End go to the region's
    /// ends, Enter acts as a click there (a base explained, a read's story).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Clamp();
    void KeepCursorInView();
    /// What the keyboard cursor is on.
    RegionPictureHit CursorHit() const;

    RegionPictureData m_data;
    RegionPictureViewport m_view;
    int m_nCursor = 0;       // the keyboard cursor's genome position
    int m_nCursorRow = -1;   // -1 the letter lanes, else a row of reads
};

/// \brief The reads under a stretch of the genome, for a run that has ended
/// or is stopped: the genome, the scaffold and the consensus with their
/// errors, the depth and the reads stacked; a click on a read opens its
/// story, a click on a base says why the consensus has its letter there.
///
/// Non-modal and separate from the main window. Reads the sequencer only
/// through its const accessors, taking it afresh from \p source each time;
/// the run's placements are collected once per run (one replay) and kept
/// while the run stays the same.
class CRegionDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CRegionDlg(CRunDetailsDlg::Source source, QWidget* parent = nullptr);
    ~CRegionDlg() override;

    /// \brief Shows the 1-based inclusive range \p text as the genome file
    /// counts its letters ("1000-3000" on a genome of one record,
    /// "chrB:1000-3000" on several); false, with the reason shown, when it
    /// cannot be read or the run is not there to look inside.
    bool ShowRange(const QString& text);
    /// \brief Shows the run's positions [nFrom, nTo) (0-based; a stretch
    /// picked on the map): within the record holding its middle, widened
    /// there to a first region's length when shorter (PlaceAround()). The
    /// first time for a run, its placements are collected first by a replay
    /// of the run off the GUI thread, its share shown, Stop (or Escape)
    /// ending it; the region shows once it is done. False, the reason shown,
    /// without a run.
    bool ShowRegion(int nFrom, int nTo);
    /// \brief The range box's text.
    QString RangeText() const;
    /// \brief A replay of the run is collecting its placements.
    bool IsCollecting() const { return m_pReplay != nullptr; }
    /// \brief Stops a replay in hand and waits for its thread: before the
    /// run it reads goes (a reset, the window's end). Nothing is shown of it.
    void StopCollecting();
    /// \brief The run on show is no longer the one the picture shows (a
    /// reset, a new run): the picture, its placements and the story go, and
    /// the window says so.
    void ForgetRun();
    /// \brief A run's placements are at hand (none since ForgetRun()).
    bool ShowsARun() const;
    /// \brief Shows the stretch shown last (the genome's first bases before
    /// any, or when the genome now on show has no such place) of the run now
    /// on show; false, with the reason shown, without one.
    bool ShowAgain();
    /// \brief The picture as the widget shows it (tests, screenshots).
    CRegionPictureWidget& Picture() { return *m_pPicture; }
    /// \brief What the line under the picture says.
    QString Message() const;
    /// \brief Acts on a click on the picture.
    void OnClicked(const RegionPictureHit& hit);
    /// \brief The story window, null until a read is clicked.
    QDialog* StoryWindow() const { return m_pStory; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const CSequencer* Readable(QString& why) const;
    /// The run's placements are those of \p s's run as it is.
    bool Collected(const CSequencer& s) const;
    /// Reads the genome's places anew unless the placements are of \p s's run as it is.
    void KnowPlaces(const CSequencer& s);
    /// Shows \p place, once the run's placements are collected.
    bool ShowPlace(const CSequencer& s, const RegionPlace& place);
    void SyncScrollBar();
    void StartCollecting(const CSequencer& sequencer);
    void OnCollected();
    void ShowReplayShare();
    void DrawRegion(const CSequencer& sequencer, const RegionPlace& place);

    CRunDetailsDlg::Source m_source;
    std::unique_ptr<CRunPlacements> m_pPlacements;
    std::unique_ptr<CGenomePlaces> m_pPlaces;
    const CSequencer* m_pCollectedFrom = nullptr;
    int64_t m_nCollectedReads = -1;
    uint32_t m_nCollectedSeed = 0;
    std::vector<int64_t> m_readNumbers;  // beside each picture read
    std::string m_shownText;  // the stretch shown last, as the range box said it
    /// The replay in hand: its thread, what it makes, its share and its stop.
    std::unique_ptr<CWorkerThread> m_pReplay;
    std::unique_ptr<CRunPlacements> m_pReplayed;
    const CSequencer* m_pReplaying = nullptr;
    std::atomic<int> m_nReplayPercent{0};
    std::atomic<bool> m_bStopReplay{false};
    RegionPlace m_pending;  // shown once the replay is done
    QTimer* m_pProgress = nullptr;
    QPushButton* m_pStop = nullptr;
    QLineEdit* m_pRange = nullptr;
    CRegionPictureWidget* m_pPicture = nullptr;
    QScrollBar* m_pScroll = nullptr;
    QLabel* m_pMessage = nullptr;
    QDialog* m_pStory = nullptr;
    QPlainTextEdit* m_pStoryText = nullptr;
};
