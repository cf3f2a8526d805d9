#include "PanelPicture.h"

Picture PanelTextPicture(int w, int h, const std::string& text, int nPoints, bool bBold, COLORREF background,
                         COLORREF textColor, COLORREF frameColor, const TextMeasure& measure)
{
    Picture picture;
    if (w <= 0 || h <= 0)
        return picture;
    // Only the top and left lines of the outline are in the part that the
    // control shows.
    picture.push_back(PictureRect{0, 0, w - 1, h - 1, frameColor, background});
    const PictureFont font{nPoints, bBold, 0};
    const PictureExtent extent = measure(text, font);
    const int x = static_cast<int>(w * 0.5 - extent.cx * 0.5);
    const int y = static_cast<int>(h * 0.5 - extent.cy * 0.5);
    picture.push_back(PictureText{x, y, text, font, textColor, background});
    return picture;
}
