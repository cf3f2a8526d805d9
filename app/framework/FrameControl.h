#pragma once

#include "PaintTarget.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

/// \brief A sunken, black-framed static panel that shows the last picture a
/// painter handed to it.
///
/// The widget's outer pixel is the sunken edge; the client area w × h lies
/// one pixel in from each side, with the control's own 1-pixel black line
/// along its edge. A picture of the client size is shown from its top-left
/// corner at client point (1, 1), cut to (w − 2) × (h − 2): exactly the
/// inside of the black line.
///
/// Painters run in any thread: GetClientSize and PresentImage take only the
/// control's own small lock, and PresentImage asks the GUI thread for a
/// repaint without waiting for it. Only paintEvent touches the screen.
class CFrameControl : public QWidget, public CPaintTarget
{
    Q_OBJECT

public:
    explicit CFrameControl(QWidget* parent = nullptr);

    QSize GetClientSize() const override;
    QSize GetPaintSize() const override;
    void PresentImage(QImage image) override;
    /// \brief Keeps \p text as what the control shows for assistive tools:
    /// its accessible value and description, its name too unless the
    /// control has one of its own (a figure's panel is named by its label,
    /// a label panel by its text). The GUI thread takes it up soon after.
    void PresentText(const QString& text) override;
    /// \brief The text taken up last (GUI thread).
    QString ShownText() const { return m_shownText; }
    /// \brief Every change of the text is announced to assistive tools (the
    /// status line), not only kept for them to read.
    void SetAnnounced(bool bAnnounced) { m_bAnnounced = bAnnounced; }

    /// \brief Lays the control out at \p outer (its size in the dialog's
    /// template) while it shows at whatever size it has: painters then draw
    /// at the laid-out client size, scaled to the shown one. An empty size
    /// ends that: the client size is the shown one again. GUI thread.
    void SetLaidOutSize(QSize outer);

    /// \brief A copy of the last picture handed over (a null image before
    /// the first), made under the lock.
    QImage LastImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    mutable std::mutex m_mutex;
    QImage m_image;        // guarded by m_mutex
    // What the last paint showed, held until the next paint; set under
    // m_mutex, read by the GUI thread only.
    QImage m_painted;
    mutable QSize m_clientSize;  // guarded by m_mutex
    QSize m_laidOutClient;       // guarded by m_mutex; empty: the shown client size
    std::atomic<bool> m_repaintPending{false};
    QString m_text;        // guarded by m_mutex: handed over last
    std::atomic<bool> m_textPending{false};
    QString m_shownText;   // GUI thread: taken up last
    bool m_bAnnounced = false;
    void TakeUpText();
    // A repaint request may still be queued when the control goes: it holds
    // this weakly and finds nothing to repaint.
    const std::shared_ptr<CFrameControl*> m_self = std::make_shared<CFrameControl*>(this);
};
