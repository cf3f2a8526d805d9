#include "Canvas.h"

#include "PaintTarget.h"

#include <QFontMetrics>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <utility>

QFont CreatePointFont(const CPointFont& pointFont)
{
    QFont font;
    font.setFamilies({pointFont.face});
    font.setPixelSize(std::max(1, PointsToPixels(pointFont.pointSize)));
    font.setWeight(pointFont.bold ? QFont::Bold : QFont::Normal);
    // Aliased glyphs on whole-pixel advances, no pair kerning: the text is
    // as crisp as the rest of the picture and its measured width is the plain
    // sum of the characters' advances.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

CCanvas::CCanvas(int width, int height) : CCanvas(QSize(width, height), QSize(width, height)) {}

CCanvas::CCanvas(QSize size, QSize pixels) : m_size(size)
{
    if (size.width() > 0 && size.height() > 0 && pixels.width() > 0 && pixels.height() > 0) {
        m_image = QImage(pixels, QImage::Format_RGB32);
        m_image.fill(Qt::black);
    }
    m_font = CreatePointFont(m_fontSpec);
}

CCanvas::CCanvas(const CPaintTarget& target) : CCanvas(target.GetClientSize(), target.GetPaintSize()) {}

CCanvas::~CCanvas() { EndPainting(); }

QPainter& CCanvas::Painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        // A picture of other pixels than the size drawn in: one scale for
        // everything, so fills meet without gaps and glyphs are drawn afresh
        // at the smaller size.
        if (m_image.size() != m_size)
            m_painter->scale(static_cast<double>(m_image.width()) / m_size.width(),
                             static_cast<double>(m_image.height()) / m_size.height());
    }
    return *m_painter;
}

void CCanvas::EndPainting()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

CPen CCanvas::SelectPen(const CPen& pen) { return std::exchange(m_pen, pen); }

CBrush CCanvas::SelectBrush(const CBrush& brush) { return std::exchange(m_brush, brush); }

CPointFont CCanvas::SelectFont(const CPointFont& font)
{
    m_font = CreatePointFont(font);
    return std::exchange(m_fontSpec, font);
}

void CCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (m_image.isNull() || x2 == x1 || y2 == y1) return;
    QPainter& painter = Painter();
    const QRect covered(x1, y1, x2 - x1, y2 - y1);  // x1..x2-1, y1..y2-1
    if (m_pen.width <= 1) {
        // Outline on the covered area's border, brush on what lies inside it.
        painter.fillRect(covered, ToQColor(m_pen.color));
        if (covered.width() > 2 && covered.height() > 2)
            painter.fillRect(covered.adjusted(1, 1, -1, -1), ToQColor(m_brush.color));
        return;
    }
    // A wide pen is centred on the same outline.
    painter.fillRect(covered, ToQColor(m_brush.color));
    painter.save();
    painter.setPen(QPen(ToQColor(m_pen.color), m_pen.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(x1 + 0.5, y1 + 0.5, covered.width() - 1, covered.height() - 1));
    painter.restore();
}

void CCanvas::LineTo(int x, int y)
{
    const QPoint from = std::exchange(m_position, QPoint(x, y));
    const QPoint to(x, y);
    if (m_image.isNull() || from == to) return;
    QPainter& painter = Painter();
    const QColor color = ToQColor(m_pen.color);

    if (m_pen.width > 1) {
        painter.save();
        painter.setPen(QPen(color, m_pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
        painter.restore();
        return;
    }

    // One pixel wide: every pixel from the start up to, not including, the end.
    if (from.x() == to.x()) {
        const int top = from.y() < to.y() ? from.y() : to.y() + 1;
        painter.fillRect(QRect(from.x(), top, 1, std::abs(to.y() - from.y())), color);
        return;
    }
    if (from.y() == to.y()) {
        const int left = from.x() < to.x() ? from.x() : to.x() + 1;
        painter.fillRect(QRect(left, from.y(), std::abs(to.x() - from.x()), 1), color);
        return;
    }
    // Bresenham along the longer axis; the loop stops before the end point.
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = from;
    while (p != to) {
        painter.fillRect(QRect(p.x(), p.y(), 1, 1), color);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
    }
}

QSize CCanvas::GetTextExtent(const QString& text) const
{
    const QFontMetrics metrics(m_font);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void CCanvas::TextOut(int x, int y, const QString& text)
{
    if (m_image.isNull()) return;
    const QFontMetrics metrics(m_font);
    QPainter& painter = Painter();
    painter.save();
    // Work in the text's own frame: its cell's top-left corner at the origin,
    // the text running along +x (upward on the picture for escapement 900).
    painter.translate(x, y);
    if (m_fontSpec.escapement != 0) painter.rotate(-m_fontSpec.escapement / 10.0);
    if (m_bkMode == BkMode::Opaque)
        painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()), ToQColor(m_bkColor));
    painter.setFont(m_font);
    painter.setPen(ToQColor(m_textColor));
    painter.drawText(QPoint(0, metrics.ascent()), text);
    painter.restore();
}

QImage CCanvas::Image()
{
    EndPainting();
    return m_image;
}

void CCanvas::CopyTo(CPaintTarget& target)
{
    EndPainting();
    target.PresentImage(std::exchange(m_image, QImage()));
}
