#include "ImageTarget.h"

#include <utility>

void CImageTarget::PresentImage(QImage image)
{
    {
        std::lock_guard lock(m_mutex);
        m_image.swap(image);
        ++m_presentCount;
    }
    // The replaced picture is freed here, outside the lock.
}

QImage CImageTarget::LastImage() const
{
    std::lock_guard lock(m_mutex);
    return m_image.copy();
}

int CImageTarget::PresentCount() const
{
    std::lock_guard lock(m_mutex);
    return m_presentCount;
}
