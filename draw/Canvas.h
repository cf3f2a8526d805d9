#pragma once

#include "Color.h"
#include "Picture.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class CPaintTarget;

/// A solid pen. Width 1 draws exact pixels (a line leaves out its end
/// point); a wider pen (the chart's 8) draws with round ends and joins.
struct CPen
{
    COLORREF color = RGB(0, 0, 0);
    int width = 1;
};

/// A solid brush.
struct CBrush
{
    COLORREF color = RGB(255, 255, 255);
};

/// How TextOut treats the text's cell: Opaque fills the whole cell with the
/// background colour first, Transparent leaves it as it is.
enum class BkMode { Transparent, Opaque };

/// \brief A font made by point size, drawn at a fixed pixel height.
///
/// N points become 96 · 10 · N / 720 pixels (integer division), whatever the
/// screen: 8, 10, 14 and 16 points give 10, 13, 18 and 21 pixels. "Arial"
/// resolves to a metric-compatible face through fontconfig.
struct CPointFont
{
    int pointSize = 10;
    bool bold = false;          ///< weight 700 when set, the face's default otherwise
    int escapement = 0;         ///< tenths of a degree, counter-clockwise; 900 reads upward
    QString face = QStringLiteral("Arial");
};

/// \brief The QFont the canvas draws a CPointFont with: pixel size fixed,
/// no antialiasing, no kerning, full hinting (whole-pixel advances).
QFont CreatePointFont(const CPointFont& pointFont);

/// \brief An off-screen picture of w × h pixels and the drawing state that
/// goes with it (pen, brush, font, text colour, background colour and mode,
/// current position).
///
/// Every painter makes its own canvas for one drawing and may do so in any
/// thread; nothing is shared between canvases. Drawing is aliased, so every
/// pixel can be tested. Coordinates are pixels, origin top-left, y down.
///
/// The rules the pictures rely on:
/// - Rectangle(x1, y1, x2, y2) covers x1..x2−1 and y1..y2−1: the pen outlines
///   it, the brush fills the inside.
/// - LineTo draws from the current position up to, not including, its end
///   point, and makes the end point the current position.
/// - TextOut puts the top-left corner of the text's cell (before turning) at
///   the point; in Opaque mode the whole cell is filled with the background
///   colour. A turned font (escapement 900) runs the text upward from there.
/// - GetTextExtent gives the width along the text and the cell height.
///
/// A fresh canvas is black, with a black 1-pixel pen, a white brush, black
/// text on an opaque white background and 10-point Arial.
class CCanvas
{
public:
    CCanvas(int width, int height);
    explicit CCanvas(QSize size) : CCanvas(size.width(), size.height()) {}
    /// \brief A canvas of \p size whose picture has \p pixels: coordinates,
    /// pens and fonts stay those of \p size, and every drawing is scaled as
    /// vectors (text drawn at the smaller size, not shrunk as a bitmap).
    CCanvas(QSize size, QSize pixels);
    /// \brief A canvas for \p target: its client size, drawn at its paint size.
    explicit CCanvas(const CPaintTarget& target);
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    /// The size drawn in, before any scaling to the picture's pixels.
    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }

    void SetBkColor(COLORREF color) { m_bkColor = color; }
    void SetBkMode(BkMode mode) { m_bkMode = mode; }
    void SetTextColor(COLORREF color) { m_textColor = color; }

    /// Each Select returns the object it replaces, so that a painter can put
    /// it back.
    CPen SelectPen(const CPen& pen);
    CBrush SelectBrush(const CBrush& brush);
    CPointFont SelectFont(const CPointFont& font);

    void Rectangle(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y) { m_position = QPoint(x, y); }
    void LineTo(int x, int y);
    QPoint CurrentPosition() const { return m_position; }

    /// \brief Width along the text and height of its cell, in the selected font.
    QSize GetTextExtent(const QString& text) const;
    void TextOut(int x, int y, const QString& text);

    /// \brief The picture as drawn so far (painting may go on afterwards).
    QImage Image();

    /// \brief The final copy: hands the finished picture to \p target, which
    /// shows its top-left (w − 2) × (h − 2) pixels inside its frame. The
    /// picture goes over whole and the canvas keeps nothing of it (it is
    /// empty afterwards): a picture is only ever freed by a thread that
    /// holds the last reference to it, never under a reader's feet.
    void CopyTo(CPaintTarget& target);

private:
    QPainter& Painter();
    void EndPainting();

    QImage m_image;
    QSize m_size;
    std::unique_ptr<QPainter> m_painter;
    CPen m_pen;
    CBrush m_brush;
    CPointFont m_fontSpec;
    QFont m_font;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    BkMode m_bkMode = BkMode::Opaque;
    QPoint m_position;
};
