/*
 * Renders a framed line of text off screen at the control's client size, measuring it on the same
 * canvas that draws it so that the centring fits the drawn letters.
 */
#include "PanelText.h"

#include "Canvas.h"
#include "DrawPicture.h"
#include "PaintTarget.h"

void DrawPanelText(CPaintTarget& control, const QString& text, int pointSize, COLORREF background,
                   COLORREF textColor, COLORREF frameColor, bool bold, int /*alignment*/)
{
    const QSize client = control.GetClientSize();
    const int w = client.width();
    const int h = client.height();
    if (w <= 0 || h <= 0) return;  // a control without a client area shows nothing

    CCanvas canvas(control);
    DrawPicture(canvas, PanelTextPicture(w, h, text.toStdString(), pointSize, bold, background, textColor,
                                         frameColor, CanvasTextMeasure(canvas)));
    // Goes before the copy, since PresentText describes the next picture.
    control.PresentText(text);
    canvas.CopyTo(control);
}
