/*
 * Cuts a finished picture to what shows inside the frame.
 */
#include "PaintTarget.h"

QImage VisibleArea(const QImage& image)
{
    if (image.width() < 3 || image.height() < 3) return QImage();
    return image.copy(0, 0, image.width() - 2, image.height() - 2);
}
