#include "PanelText.h"

#include "Canvas.h"
#include "PaintTarget.h"

void DrawPanelText(CPaintTarget& control, const QString& text, int pointSize, COLORREF background,
                   COLORREF textColor, COLORREF frameColor, bool bold, int /*alignment*/)
{
    const QSize client = control.GetClientSize();
    const int w = client.width();
    const int h = client.height();
    if (w <= 0 || h <= 0) return;  // a control without a client area shows nothing

    CCanvas canvas(control);
    canvas.SetBkColor(background);
    canvas.SetBkMode(BkMode::Opaque);

    // The fill with its outline on columns 0 and w-2, rows 0 and h-2. Only
    // the top and left lines are in the part that the control shows.
    canvas.SelectPen(CPen{frameColor, 1});
    canvas.SelectBrush(CBrush{background});
    canvas.Rectangle(0, 0, w - 1, h - 1);

    canvas.SelectFont(CPointFont{pointSize, bold, 0});
    canvas.SetTextColor(textColor);

    // Centred both ways; the casts truncate toward zero, so a text wider than
    // the panel starts left of it and is cut on both sides.
    const QSize extent = canvas.GetTextExtent(text);
    const int x = static_cast<int>(w * 0.5 - extent.width() * 0.5);
    const int y = static_cast<int>(h * 0.5 - extent.height() * 0.5);
    canvas.TextOut(x, y, text);

    canvas.CopyTo(control);
}
