/*
 * Replays a picture's list of shapes on a canvas. DrawPicture visits the shapes in order, so later
 * ones cover earlier ones, and CShapeDrawer sets the pen, brush or font each kind needs before
 * drawing. CanvasTextMeasure uses the same font and text conversions, so measured sizes match the
 * drawn text.
 */
#include "DrawPicture.h"

#include "Canvas.h"

#include <QString>

namespace {

CPointFont PointFontOf(const PictureFont& font)
{
    // Filled by position, so it depends on CPointFont's field order; the face stays at its
    // default.
    return CPointFont{font.nPoints, font.bBold, font.nEscapement};
}

QString QStringOf(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct CShapeDrawer
{
    CCanvas& canvas;

    void operator()(const PictureRect& r) const
    {
        canvas.SelectPen(CPen{r.pen, 1});
        canvas.SelectBrush(CBrush{r.brush});
        canvas.Rectangle(r.x1, r.y1, r.x2, r.y2);
    }

    void operator()(const PictureLine& line) const
    {
        // front() needs at least one point. A single point only moves the position and paints
        // nothing.
        if (line.points.empty())
            return;
        canvas.SelectPen(CPen{line.color, line.nWidth});
        canvas.MoveTo(line.points.front().x, line.points.front().y);
        for (std::size_t i = 1; i < line.points.size(); ++i)
            canvas.LineTo(line.points[i].x, line.points[i].y);
    }

    void operator()(const PictureText& t) const
    {
        canvas.SelectFont(PointFontOf(t.font));
        canvas.SetTextColor(t.color);
        canvas.SetBkColor(t.background);
        canvas.SetBkMode(BkMode::Opaque);
        canvas.TextOut(t.x, t.y, QStringOf(t.text));
    }

    void operator()(const PictureColumns& columns) const
    {
        for (std::size_t j = 0; j < columns.colors.size(); ++j) {
            // Each colour is a vertical line one pixel wide. LineTo leaves out its end, so nTop 10
            // and nBottom 20 paint rows 10 to 19.
            const int x = columns.nLeft + static_cast<int>(j);
            canvas.SelectPen(CPen{columns.colors[j], 1});
            canvas.MoveTo(x, columns.nTop);
            canvas.LineTo(x, columns.nBottom);
        }
    }
};

}  // namespace

void DrawPicture(CCanvas& canvas, const Picture& picture)
{
    for (const PictureShape& shape : picture)
        std::visit(CShapeDrawer{canvas}, shape);
}

TextMeasure CanvasTextMeasure(CCanvas& canvas)
{
    // The canvas is captured by reference, and its font is swapped in only for the measurement.
    return [&canvas](const std::string& text, const PictureFont& font) {
        const CPointFont previous = canvas.SelectFont(PointFontOf(font));
        const QSize size = canvas.GetTextExtent(QStringOf(text));
        canvas.SelectFont(previous);
        return PictureExtent{size.width(), size.height()};
    };
}
