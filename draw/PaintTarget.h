#pragma once

#include <QImage>
#include <QSize>
#include <QString>

/// \brief A control that painters draw "into": what a frame control of the
/// dialog is to every painter.
///
/// A painter asks for the client size w × h, composes a w × h picture off
/// screen in its own thread and hands the finished picture over. The control
/// shows the picture's top-left (w − 2) × (h − 2) pixels at client point
/// (1, 1), inside its own 1-pixel black frame (see VisibleArea). Both calls
/// may come from any thread, also from two threads at once for the same
/// control; the later hand-over is the one that stays.
class CPaintTarget
{
public:
    virtual ~CPaintTarget() = default;

    /// \brief The client size w × h in pixels. Any thread.
    virtual QSize GetClientSize() const = 0;

    /// \brief The size of the picture the control shows, in screen pixels.
    /// The client size unless the window is shown smaller than it was laid
    /// out: then the painter lays out at the client size and the canvas
    /// draws every line and text scaled to this size (CCanvas(target)).
    /// Any thread.
    virtual QSize GetPaintSize() const { return GetClientSize(); }

    /// \brief Hands over a finished picture of the client size. Any thread;
    /// never waits for painting: at most a pointer swap under a small lock.
    virtual void PresentImage(QImage image) = 0;

    /// \brief The text the next picture shows, for assistive tools (what a
    /// screen reader reads of the control). Any thread; never waits. A
    /// target without readers keeps nothing.
    virtual void PresentText(const QString& text) { (void)text; }
};

/// \brief The part of a handed-over picture that the control shows: its
/// top-left (w − 2) × (h − 2) pixels (the right column and bottom row pair
/// fall under the control's frame). An empty image for w or h below 3.
QImage VisibleArea(const QImage& image);
