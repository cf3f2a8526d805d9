#include "RegionPicture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kRulerTop = 0, kRulerHeight = 18;
constexpr int kLaneHeight = 14, kLaneGap = 2;
constexpr int kGenomeTop = kRulerTop + kRulerHeight;
constexpr int kScaffoldTop = kGenomeTop + kLaneHeight + kLaneGap;
constexpr int kConsensusTop = kScaffoldTop + kLaneHeight + kLaneGap;
constexpr int kDepthTop = kConsensusTop + kLaneHeight + kLaneGap;
constexpr int kDepthHeight = 40;
// The red band of an uncovered position.
constexpr int kUncoveredHeight = 6;
constexpr int kReadsTop = kDepthTop + kDepthHeight + 6;

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kLabel = RGB(64, 64, 64);
constexpr COLORREF kLane = RGB(220, 220, 220);
constexpr COLORREF kError = RGB(220, 0, 0);
constexpr COLORREF kDepth = RGB(96, 96, 160);
constexpr COLORREF kForward = RGB(120, 160, 230);
constexpr COLORREF kReverse = RGB(120, 200, 140);
constexpr COLORREF kSeveral = RGB(240, 150, 0);

// Rows are tall enough for letters only when letters are drawn. Callers add the 2-pixel gap
// between rows themselves.
int RowHeight(const RegionPictureViewport& view)
{
    return view.dPixelsPerBase >= CRegionPicture::kLetterPixels ? 14 : 6;
}

int XOf(const RegionPictureViewport& view, double q)
{
    // Floor, not a cast alone, keeps positions left of the view in order: with dFirst 100.25 and 2
    // pixels per base, q = 100 lies at -0.5 and goes to -1, where a cast would give 0. The right
    // edge of q is the left edge of q + 1, so neighbours leave no gap.
    return CRegionPicture::kLabelWidth + static_cast<int>(std::floor((q - view.dFirst) * view.dPixelsPerBase));
}

// Leaves its pen and brush selected, so a caller that draws lines afterwards must select its own
// pen again. The right edge is at least x1 + 1, which keeps a base narrower than a pixel visible.
void Fill(CCanvas& canvas, int x1, int y1, int x2, int y2, COLORREF color)
{
    canvas.SelectPen({color, 1});
    canvas.SelectBrush({color});
    canvas.Rectangle(x1, y1, std::max(x2, x1 + 1), y2);
}

// The region's positions that fall in the lanes' width [kLabelWidth, nWidth).
std::pair<int, int> BasesInView(const RegionPictureData& data, const RegionPictureViewport& view, int nWidth)
{
    const double dAcross = std::max(0, nWidth - CRegionPicture::kLabelWidth) / view.dPixelsPerBase;
    const int qFirst = std::clamp(static_cast<int>(std::floor(view.dFirst)), data.nFrom, data.nTo);
    const int qEnd = std::clamp(static_cast<int>(std::ceil(view.dFirst + dAcross)) + 1, qFirst, data.nTo);
    return {qFirst, qEnd};
}

// A lane of letters: grey where it agrees with the genome (or is the genome),
// red at its errors; letters written when a base is wide enough.
void DrawLetters(CCanvas& canvas, const RegionPictureData& data, const RegionPictureViewport& view,
                 const std::string& letters, int nTop, bool bMarkErrors)
{
    const bool bLetters = view.dPixelsPerBase >= CRegionPicture::kLetterPixels;
    const int nWidth = canvas.Width();
    const auto [qFirst, qEnd] = BasesInView(data, view, nWidth);
    for (int q = qFirst; q < qEnd && view.dPixelsPerBase >= 1.0; ++q) {
        const size_t i = static_cast<size_t>(q - data.nFrom);
        const int x1 = XOf(view, q), x2 = XOf(view, q + 1);
        if (x2 <= CRegionPicture::kLabelWidth || x1 >= nWidth)
            continue;
        const bool bError = bMarkErrors && letters[i] != data.genome[i];
        if (bError || bLetters)
            Fill(canvas, x1, nTop, x2, nTop + kLaneHeight, bError ? kError : kLane);
        if (bLetters) {
            canvas.SetTextColor(bError ? RGB(255, 255, 255) : RGB(0, 0, 0));
            canvas.TextOut(x1 + 1, nTop, QString(QChar(letters[i])));
        }
    }
    if (!bLetters) {
        // Zoomed out: a thin grey line under the marks.
        canvas.SelectPen({kLane, 1});
        canvas.MoveTo(std::max(XOf(view, data.nFrom), CRegionPicture::kLabelWidth), nTop + kLaneHeight / 2);
        canvas.LineTo(std::min(XOf(view, data.nTo), nWidth), nTop + kLaneHeight / 2);
        if (!bMarkErrors)
            return;
        // Below a pixel a base, one mark a pixel column at most: the drawing
        // costs the pixels, not the bases.
        int nMarked = -1;
        const auto [qFirst, qEnd] = BasesInView(data, view, nWidth);
        for (int q = qFirst; q < qEnd; ++q)
            if (letters[static_cast<size_t>(q - data.nFrom)] != data.genome[static_cast<size_t>(q - data.nFrom)]) {
                const int x1 = XOf(view, q);
                if (x1 == nMarked)
                    continue;
                Fill(canvas, x1, nTop, XOf(view, q + 1), nTop + kLaneHeight, kError);
                nMarked = x1;
            }
    }
}

}  // namespace

int CRegionPicture::Height(const RegionPictureData& data, const RegionPictureViewport& view)
{
    // Depends on the zoom as well as the rows: 3 rows with letters need 112 + 3 * 16 + 4 = 164
    // pixels.
    return kReadsTop + data.nRows * (RowHeight(view) + 2) + 4;
}

void CRegionPicture::Draw(CCanvas& canvas, const RegionPictureData& data, const RegionPictureViewport& view)
{
    Fill(canvas, 0, 0, canvas.Width(), canvas.Height(), kBackground);
    canvas.SelectFont({8, false, 0, QStringLiteral("Arial")});
    canvas.SetBkMode(BkMode::Transparent);

    // The ruler: a tick with its position (1-based, as shown to people)
    // every step, chosen so that labels do not crowd.
    const double dBasesAcross = (canvas.Width() - kLabelWidth) / view.dPixelsPerBase;
    // Steps of 1, 2, 5, 10, 20, 50, ... bases: the first giving ten ticks or fewer.
    double dStep = 1;
    for (int i = 0; dBasesAcross / dStep > 10; ++i)
        dStep *= i % 3 == 1 ? 2.5 : 2;
    const int nStep = std::max(1, static_cast<int>(dStep));
    canvas.SetTextColor(kLabel);
    canvas.SelectPen({kLabel, 1});
    const auto label = [&](int q) {
        const auto i = static_cast<size_t>(q - data.nFrom);
        return QString::number(i < data.places.size() ? data.places[i] : q + 1);
    };
    for (int q = (static_cast<int>(view.dFirst) / nStep) * nStep; q < data.nTo; q += nStep) {
        if (q < data.nFrom)
            continue;
        const int x = XOf(view, q);
        if (x < kLabelWidth)
            continue;
        if (x >= canvas.Width())
            break;
        canvas.MoveTo(x, kRulerHeight - 5);
        canvas.LineTo(x, kRulerHeight - 1);
        canvas.TextOut(x + 2, 1, label(q));
    }

    DrawLetters(canvas, data, view, data.genome, kGenomeTop, false);
    DrawLetters(canvas, data, view, data.scaffold, kScaffoldTop, true);
    DrawLetters(canvas, data, view, data.consensus, kConsensusTop, true);

    // The depth as bars, scaled to the region's greatest depth; a position
    // no read covers is a red band at the foot of the lane.
    // Below a pixel a base, each pixel column shows its deepest position,
    // and the red band when any of its positions is uncovered.
    const int nMax = data.depth.empty() ? 0 : *std::max_element(data.depth.begin(), data.depth.end());
    const auto [qFirst, qEnd] = BasesInView(data, view, canvas.Width());
    const int nFoot = kDepthTop + kDepthHeight;
    for (int q = qFirst; q < qEnd;) {
        const int x1 = XOf(view, q);
        int nDeepest = 0;
        bool bUncovered = false;
        int qNext = q;
        do {
            const int nDepth = data.depth[static_cast<size_t>(qNext - data.nFrom)];
            nDeepest = std::max(nDeepest, nDepth);
            bUncovered = bUncovered || nDepth == 0;
            ++qNext;
        } while (qNext < qEnd && XOf(view, qNext) == x1);
        const int x2 = XOf(view, qNext);
        q = qNext;
        if (x2 <= kLabelWidth || x1 >= canvas.Width())
            continue;
        const int nLeft = std::max(x1, kLabelWidth);
        if (nDeepest > 0)
            Fill(canvas, nLeft, nFoot - nDeepest * kDepthHeight / nMax, x2, nFoot, kDepth);
        if (bUncovered)
            Fill(canvas, nLeft, nFoot - kUncoveredHeight, x2, nFoot, kError);
    }

    // The reads, one row each line; the colour tells the strand, an orange
    // frame a read placed at more than one start, red its mismatches.
    // Zoomed out, a row's reads share pixels: a read that adds no pixel to
    // its row is not drawn again, nor a mismatch in a column marked already,
    // so that the drawing costs the pixels, not the reads in view.
    const int nRowHeight = RowHeight(view);
    const bool bLetters = view.dPixelsPerBase >= kLetterPixels;
    const bool bShared = view.dPixelsPerBase < 1.0;
    std::vector<int> rowDrawnTo(static_cast<size_t>(std::max(data.nRows, 0)), kLabelWidth);
    std::vector<int> rowMarked(rowDrawnTo.size(), -1);
    for (const RegionPictureRead& read : data.reads) {
        const int y = kReadsTop + read.nRow * (nRowHeight + 2);
        const int nEnd = read.nStart + static_cast<int>(read.bases.size());
        const int x1 = std::max(XOf(view, read.nStart), kLabelWidth), x2 = std::min(XOf(view, nEnd), canvas.Width());
        if (x2 <= x1)
            continue;
        const bool bRowKnown = read.nRow >= 0 && static_cast<size_t>(read.nRow) < rowDrawnTo.size();
        int nLeft = x1;
        if (bShared && bRowKnown) {
            int& nDrawnTo = rowDrawnTo[static_cast<size_t>(read.nRow)];
            nLeft = std::max(x1, nDrawnTo);
            nDrawnTo = std::max(nDrawnTo, x2);
        }
        if (nLeft < x2) {
            canvas.SelectPen({read.bSeveral ? kSeveral : (read.bReverse ? kReverse : kForward), 1});
            canvas.SelectBrush({read.bReverse ? kReverse : kForward});
            canvas.Rectangle(nLeft, y, x2, y + nRowHeight);
        }
        for (const int q : read.mismatches) {
            const int m1 = XOf(view, q), m2 = XOf(view, q + 1);
            if (m2 <= kLabelWidth || m1 >= canvas.Width())
                continue;
            if (bShared && bRowKnown) {
                int& nMarked = rowMarked[static_cast<size_t>(read.nRow)];
                if (m1 == nMarked)
                    continue;
                nMarked = m1;
            }
            Fill(canvas, std::max(m1, kLabelWidth), y, m2, y + nRowHeight, kError);
        }
        if (bLetters) {
            canvas.SetTextColor(RGB(0, 0, 0));
            for (int q = std::max(read.nStart, static_cast<int>(view.dFirst)); q < nEnd; ++q) {
                const int x = XOf(view, q);
                if (x >= canvas.Width())
                    break;
                canvas.TextOut(x + 1, y, QString(QChar(read.bases[static_cast<size_t>(q - read.nStart)])));
            }
        }
    }

    // The labels last, over anything scrolled under them.
    Fill(canvas, 0, 0, kLabelWidth - 2, canvas.Height(), kBackground);
    canvas.SetTextColor(kLabel);
    // The record's name, its end cut to fit the labels' width.
    QString record = QString::fromStdString(data.record);
    while (record.size() > 1 && canvas.GetTextExtent(record).width() > kLabelWidth - 8)
        record = record.left(record.size() - 2) + QChar(0x2026);
    canvas.TextOut(4, kRulerTop + 1, record);
    canvas.TextOut(4, kGenomeTop, QStringLiteral("Genome"));
    canvas.TextOut(4, kScaffoldTop, QStringLiteral("Scaffold"));
    canvas.TextOut(4, kConsensusTop, QStringLiteral("Consensus"));
    canvas.TextOut(4, kDepthTop, QStringLiteral("Depth"));
    canvas.TextOut(4, kDepthTop + 14, QStringLiteral("max ") + QString::number(nMax));
    canvas.TextOut(4, kReadsTop, QStringLiteral("Reads"));
}

// Fills the hit step by step: a point in the labels or outside the data returns it untouched, and
// a point over no lane or read still carries its position q.
RegionPictureHit CRegionPicture::HitTest(const RegionPictureData& data, const RegionPictureViewport& view, QPoint point)
{
    RegionPictureHit hit;
    if (point.x() < kLabelWidth)
        return hit;
    // Inverse of XOf: with dFirst 100.25 and 8 pixels per base, 6 pixels right of the labels gives
    // 101, and XOf puts 101 at that same pixel.
    const int q = static_cast<int>(std::floor(view.dFirst + (point.x() - kLabelWidth) / view.dPixelsPerBase));
    if (q < data.nFrom || q >= data.nTo)
        return hit;
    hit.q = q;
    // The gaps between these lanes count as hits too, since only the position matters here.
    if (point.y() >= kGenomeTop && point.y() < kDepthTop + kDepthHeight) {
        hit.kind = RegionPictureHit::Base;
        return hit;
    }
    const int nRowHeight = RowHeight(view);
    if (point.y() < kReadsTop)
        return hit;
    // The 2-pixel gap under a row belongs to that row.
    const int nRow = (point.y() - kReadsTop) / (nRowHeight + 2);
    for (size_t i = 0; i < data.reads.size(); ++i) {
        const RegionPictureRead& read = data.reads[i];
        // The first matching read in list order wins.
        if (read.nRow == nRow && q >= read.nStart && q < read.nStart + static_cast<int>(read.bases.size())) {
            hit.kind = RegionPictureHit::Read;
            hit.nRead = static_cast<int>(i);
            return hit;
        }
    }
    return hit;
}

QRect CRegionPicture::CursorRect(const RegionPictureViewport& view, int q, int nRow)
{
    const int x1 = XOf(view, q);
    const int x2 = std::max(XOf(view, q + 1), x1 + 1);
    if (nRow < 0)
        return QRect(QPoint(x1, kGenomeTop), QPoint(x2 - 1, kDepthTop + kDepthHeight - 1));
    const int nRowHeight = RowHeight(view);
    const int y = kReadsTop + nRow * (nRowHeight + 2);
    return QRect(QPoint(x1, y), QPoint(x2 - 1, y + nRowHeight - 1));
}
