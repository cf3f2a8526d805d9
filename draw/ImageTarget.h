#pragma once

#include "PaintTarget.h"

#include <QImage>
#include <QSize>

#include <mutex>

/// \brief A control without a window: it keeps the last picture handed to it.
///
/// For drawing off screen (tests, pictures for the documentation). Like a
/// frame control it may be drawn into from several threads at once.
class CImageTarget final : public CPaintTarget
{
public:
    explicit CImageTarget(QSize clientSize) : m_size(clientSize) {}
    CImageTarget(int width, int height) : m_size(width, height) {}

    QSize GetClientSize() const override { return m_size; }
    void PresentImage(QImage image) override;

    /// \brief A copy of the last whole picture handed over; a null image
    /// before the first. The pixels are copied under the lock, so a reader
    /// in another thread never holds a picture that a painter frees.
    QImage LastImage() const;
    /// \brief What a frame control would show of it inside its black frame.
    QImage Shown() const { return VisibleArea(LastImage()); }
    /// \brief How many pictures were handed over.
    int PresentCount() const;

private:
    const QSize m_size;
    mutable std::mutex m_mutex;
    QImage m_image;
    int m_presentCount = 0;
};
