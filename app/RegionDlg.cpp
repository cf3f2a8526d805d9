// The region window: the reads under a stretch of the genome, a read's
// story and why a base is what it is.
#include "RegionDlg.h"

#include "ReadStory.h"
#include "Region.h"
#include "RunState.h"
#include "GuiThread.h"
#include "Sequencer.h"
#include "WorkerThread.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The closest zoom: a base this many pixels wide.
constexpr double kMostPixelsPerBase = 16.0;
// The zoom of one notch of the wheel.
constexpr double kWheelStep = 1.25;

}  // namespace

// The picture owns its data, its zoom and a keyboard cursor, and knows nothing of the run. A left
// click and Enter both end in Clicked, so the dialog has one handler for the two. ViewportChanged
// is how the dialog's scroll bar learns of a new zoom or first base.
CRegionPictureWidget::CRegionPictureWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IDC_REGION_PICTURE"));
    setAccessibleName(QStringLiteral("Region picture"));
    setMinimumSize(400, 200);
    setFocusPolicy(Qt::StrongFocus);
}

// The cursor goes to the first base, in row -1, which stands for the bases themselves rather than
// a row of reads. The zoom stays as it was and no ViewportChanged is emitted, so a caller must
// follow with ShowWholeRegion or set the scroll bar itself.
void CRegionPictureWidget::SetData(RegionPictureData data)
{
    m_data = std::move(data);
    m_nCursor = m_data.nFrom;
    m_nCursorRow = -1;
    setMinimumHeight(std::max(200, CRegionPicture::Height(m_data, m_view)));
    Clamp();
    update();
}

// The label column is not part of the genome's width. With 800 pixels beside it, 0.4 pixels per
// base shows 2,000 bases and 16 shows 50. At least one pixel is counted, so a very narrow window
// never gives zero or a negative number.
double CRegionPictureWidget::BasesAcross() const
{
    return std::max(1, width() - CRegionPicture::kLabelWidth) / m_view.dPixelsPerBase;
}

void CRegionPictureWidget::ShowWholeRegion()
{
    // A short region (one base) is shown at the closest zoom, not stretched
    // across the window.
    const int nBases = std::max(1, m_data.nTo - m_data.nFrom);
    // With 800 pixels, 2,000 bases get 0.4 pixels each; a single base would get 800 and is held at
    // 16.
    m_view.dPixelsPerBase =
        std::min(kMostPixelsPerBase, std::max(1, width() - CRegionPicture::kLabelWidth) / static_cast<double>(nBases));
    m_view.dFirst = m_data.nFrom;
    setMinimumHeight(std::max(200, CRegionPicture::Height(m_data, m_view)));
    update();
    emit ViewportChanged();
}

// Keeps the base under pixel nX where it is: its position is worked out at the old scale, then the
// first base is solved for at the new one. With the first base 1000, 4 pixels per base and nX 160
// pixels past the labels, that position is 1040; a factor of 1.25 gives 5 pixels per base and a
// first base of 1040 - 32 = 1008. Near the region's ends Clamp may still shift it.
void CRegionPictureWidget::Zoom(double dFactor, int nX)
{
    const double dWhole = std::max(1, width() - CRegionPicture::kLabelWidth) /
                          static_cast<double>(std::max(1, m_data.nTo - m_data.nFrom));
    const double dAt = m_view.dFirst + std::max(0, nX - CRegionPicture::kLabelWidth) / m_view.dPixelsPerBase;
    // Zooming out stops where the whole region fits. For a short region that scale exceeds the
    // closest zoom (20 bases over 800 pixels would be 40), so the lower bound is cut to 16 too:
    // std::clamp needs its bounds in order.
    m_view.dPixelsPerBase =
        std::clamp(m_view.dPixelsPerBase * dFactor, std::min(dWhole, kMostPixelsPerBase), kMostPixelsPerBase);
    m_view.dFirst = dAt - std::max(0, nX - CRegionPicture::kLabelWidth) / m_view.dPixelsPerBase;
    setMinimumHeight(std::max(200, CRegionPicture::Height(m_data, m_view)));
    Clamp();
    update();
    emit ViewportChanged();
}

void CRegionPictureWidget::Clamp()
{
    // The last first base that still fills the width: for 1000 to 3000 with 500 bases across it is
    // 2500. When the region is narrower than the picture the maximum gives nFrom, which pins the
    // view to the region's start and keeps the bounds in order.
    const double dLast = std::max<double>(m_data.nFrom, m_data.nTo - BasesAcross());
    m_view.dFirst = std::clamp(m_view.dFirst, static_cast<double>(m_data.nFrom), dLast);
}

void CRegionPictureWidget::paintEvent(QPaintEvent*)
{
    CCanvas canvas(width(), height());
    CRegionPicture::Draw(canvas, m_data, m_view);
    QPainter painter(this);
    painter.drawImage(0, 0, canvas.Image());
    // An empty region has no base for the cursor to stand on. The box is drawn over the finished
    // image, so moving the focus needs no change to the picture's data.
    if (hasFocus() && m_data.nTo > m_data.nFrom) {
        // The keyboard cursor: a black box with a white one inside, seen on every colour.
        const QRect box = CRegionPicture::CursorRect(m_view, m_nCursor, m_nCursorRow).adjusted(-1, -1, 1, 1);
        painter.setPen(Qt::black);
        painter.drawRect(box);
        painter.setPen(Qt::white);
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
}

// Scrolls sideways by the least that shows the cursor's whole base. With 50 bases across from
// 1000, a cursor at 1060 moves the first base to 1061 - 50 = 1011.
void CRegionPictureWidget::KeepCursorInView()
{
    const double dAcross = BasesAcross();
    if (m_nCursor < m_view.dFirst)
        m_view.dFirst = m_nCursor;
    else if (m_nCursor + 1 > m_view.dFirst + dAcross)
        m_view.dFirst = m_nCursor + 1 - dAcross;
    Clamp();
}

RegionPictureHit CRegionPictureWidget::CursorHit() const
{
    // The cursor's own base, also where a pixel holds several (zoomed out).
    RegionPictureHit hit;
    hit.q = m_nCursor;
    if (m_nCursorRow < 0) {
        hit.kind = RegionPictureHit::Base;
        return hit;
    }
    // A row can hold several reads, so both the row and the stretch must match; a read's end is
    // exclusive. The index found is one into m_data.reads, which the dialog turns into the run's
    // read number. In a gap between reads the hit keeps the kind it was made with.
    for (size_t i = 0; i < m_data.reads.size(); ++i) {
        const RegionPictureRead& read = m_data.reads[i];
        if (read.nRow == m_nCursorRow && m_nCursor >= read.nStart &&
            m_nCursor < read.nStart + static_cast<int>(read.bases.size())) {
            hit.kind = RegionPictureHit::Read;
            hit.nRead = static_cast<int>(i);
            break;
        }
    }
    return hit;
}

void CRegionPictureWidget::keyPressEvent(QKeyEvent* event)
{
    if (m_data.nTo <= m_data.nFrom) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A page is one base less than the width, so one base of the old view stays in sight: 50 bases
    // across give a step of 49. It is at least 1, or the keys would do nothing at the closest zoom
    // of a narrow window.
    const int nPage = std::max(1, static_cast<int>(BasesAcross()) - 1);
    const int nStep = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier) ? nPage : 1;
    // The middle of the cursor's column, taken before any key is handled, so that zooming by key
    // holds the cursor's base in place as the wheel holds the one under the mouse.
    const int x = CRegionPicture::CursorRect(m_view, m_nCursor, -1).center().x();
    switch (event->key()) {
    case Qt::Key_Left: m_nCursor -= nStep; break;
    case Qt::Key_Right: m_nCursor += nStep; break;
    case Qt::Key_PageUp: m_nCursor -= nPage; break;
    case Qt::Key_PageDown: m_nCursor += nPage; break;
    case Qt::Key_Home: m_nCursor = m_data.nFrom; break;
    case Qt::Key_End: m_nCursor = m_data.nTo - 1; break;
    case Qt::Key_Up: m_nCursorRow = std::max(-1, m_nCursorRow - 1); break;
    // With no rows of reads nRows - 1 is -1, and the cursor stays on the bases.
    case Qt::Key_Down: m_nCursorRow = std::min(m_data.nRows - 1, m_nCursorRow + 1); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Zoom clamps, repaints and emits ViewportChanged itself, so these keys leave before the
        // steps shared by the cursor moves.
        Zoom(kWheelStep, x);
        return;
    case Qt::Key_Minus:
        Zoom(1.0 / kWheelStep, x);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Clicked(CursorHit());
        return;
    default:
        // Keys not used here go on to the parent; this is how Escape reaches the dialog, which
        // stops a replay with it.
        QWidget::keyPressEvent(event);
        return;
    }
    // The moves above may overshoot the region; they are brought back here in one place, before
    // the view is fitted to the cursor.
    m_nCursor = std::clamp(m_nCursor, m_data.nFrom, m_data.nTo - 1);
    KeepCursorInView();
    update();
    emit ViewportChanged();
}

void CRegionPictureWidget::wheelEvent(QWheelEvent* event)
{
    // One notch of a common wheel is 120. A delta of 240 is two steps and zooms by 1.25 squared,
    // 1.5625; -120 zooms by 0.8.
    const int nSteps = event->angleDelta().y() / 120;
    if (nSteps == 0)
        return;
    Zoom(std::pow(kWheelStep, nSteps), static_cast<int>(event->position().x()));
    event->accept();
}

void CRegionPictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Clicked(CRegionPicture::HitTest(m_data, m_view, event->position().toPoint()));
}

CRegionDlg::CRegionDlg(CRunDetailsDlg::Source source, QWidget* parent)
    : QDialog(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("IDD_REGION"));
    setWindowTitle(QStringLiteral("Look Inside a Region"));
    setModal(false);
    resize(900, 560);

    m_pRange = new QLineEdit(this);
    m_pRange->setObjectName(QStringLiteral("IDC_REGION_RANGE"));
    m_pRange->setPlaceholderText(QStringLiteral("from-to, such as 1000-3000"));
    auto* pShow = new QPushButton(QStringLiteral("Show"), this);
    pShow->setObjectName(QStringLiteral("IDC_REGION_SHOW"));
    // A push button in a QDialog is an auto-default one unless told otherwise, and Enter in the
    // range box would then press it besides emitting returnPressed.
    pShow->setAutoDefault(false);
    auto* pWhole = new QPushButton(QStringLiteral("Whole Region"), this);
    pWhole->setAutoDefault(false);
    m_pStop = new QPushButton(QStringLiteral("Stop"), this);
    m_pStop->setObjectName(QStringLiteral("IDC_REGION_STOP"));
    m_pStop->setAutoDefault(false);
    m_pStop->hide();
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(new QLabel(QStringLiteral("Region:"), this));
    pTop->addWidget(m_pRange, 1);
    pTop->addWidget(pShow);
    pTop->addWidget(pWhole);
    pTop->addWidget(m_pStop);
    // The replay's thread only updates a number; this timer reads it ten times a second on the GUI
    // thread, so the worker touches no widget.
    m_pProgress = new QTimer(this);
    m_pProgress->setInterval(100);
    connect(m_pProgress, &QTimer::timeout, this, &CRegionDlg::ShowReplayShare);
    connect(m_pStop, &QPushButton::clicked, this, [this] {
        StopCollecting();
        m_pMessage->setText(QStringLiteral("Stopped: press Show to look inside the run."));
    });

    // Made without a parent, as setWidget below hands it to the scroll area.
    m_pPicture = new CRegionPictureWidget;
    auto* pArea = new QScrollArea(this);
    pArea->setWidget(m_pPicture);
    // The picture is as wide as the area, so the area scrolls only up and down, by the minimum
    // height the picture sets. Moving along the genome is left to m_pScroll, which changes the
    // first base drawn rather than moving the widget.
    pArea->setWidgetResizable(true);
    pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScroll = new QScrollBar(Qt::Horizontal, this);
    m_pScroll->setObjectName(QStringLiteral("IDC_REGION_SCROLL"));
    m_pMessage = new QLabel(this);
    m_pMessage->setObjectName(QStringLiteral("IDC_REGION_WHY"));
    m_pMessage->setWordWrap(true);
    m_pMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pMessage->setText(QStringLiteral("Wheel or + and -: zoom. Click a read for its story, a base for why the "
                                       "consensus has its letter there; from the keyboard, the arrows move a cursor "
                                       "and Enter does the same."));

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pTop);
    pLayout->addWidget(pArea, 1);
    pLayout->addWidget(m_pScroll);
    pLayout->addWidget(m_pMessage);

    connect(pShow, &QPushButton::clicked, this, [this] { ShowRange(m_pRange->text()); });
    connect(m_pRange, &QLineEdit::returnPressed, this, [this] { ShowRange(m_pRange->text()); });
    connect(pWhole, &QPushButton::clicked, m_pPicture, &CRegionPictureWidget::ShowWholeRegion);
    connect(m_pPicture, &CRegionPictureWidget::Clicked, this, &CRegionDlg::OnClicked);
    connect(m_pPicture, &CRegionPictureWidget::ViewportChanged, this, &CRegionDlg::SyncScrollBar);
    // The bar counts bases from the region's start. The first base is written directly, without
    // ViewportChanged, so the bar is not set again from its own change.
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int nValue) {
        m_pPicture->Viewport().dFirst = m_pPicture->Data().nFrom + nValue;
        m_pPicture->update();
    });
}

CRegionDlg::~CRegionDlg()
{
    // The worker writes to members of this window, so it must be joined before they are destroyed.
    StopCollecting();
}

// Gives the run to read, or null with the reason in why. On success why is left as it was, which
// ShowRange relies on. A run under way is refused because its reads are still changing.
const CSequencer* CRegionDlg::Readable(QString& why) const
{
    const RunDetailsSource run = m_source();
    if (!run.pSequencer) {
        why = QStringLiteral("Load a genome and run it first.");
        return nullptr;
    }
    if (run.nState == STATE_RUNNING) {
        why = QStringLiteral("The run is going on: look inside once it has ended or is stopped.");
        return nullptr;
    }
    return run.pSequencer;
}

bool CRegionDlg::Collected(const CSequencer& s) const
{
    // The address alone does not tell one run from another: the same object may have read more
    // since, or a new one may sit at the old address. The read count and the seed must match as
    // well.
    return m_pPlacements && m_pCollectedFrom == &s && m_nCollectedReads == s.ReadsRead() &&
           m_nCollectedSeed == s.Seed();
}

// Must come before any text is parsed or a place is worked out, since both need the records of the
// genome on show. They are made anew until the placements of this run are held.
void CRegionDlg::KnowPlaces(const CSequencer& s)
{
    if (m_pPlaces && Collected(s))
        return;
    // The records as the load noted them: no reading of the file.
    m_pPlaces = std::make_unique<CGenomePlaces>(s);
    m_pRange->setPlaceholderText(m_pPlaces->Several()
                                     ? QStringLiteral("record:from-to, such as %1:1000-3000")
                                           .arg(QString::fromStdString(m_pPlaces->Records().front().name))
                                     : QStringLiteral("from-to, such as 1000-3000"));
}

bool CRegionDlg::ShowRange(const QString& text)
{
    QString why;
    const CSequencer* s = Readable(why);
    RegionPlace place;
    std::string error;
    if (s) {
        KnowPlaces(*s);
        if (!ParseRegionText(text.toStdString(), *m_pPlaces, place, error))
            why = QString::fromStdString(error);
    }
    // Readable sets why whenever it returns null, so past this test s points to a run.
    if (!why.isEmpty()) {
        m_pMessage->setText(why);
        return false;
    }
    return ShowPlace(*s, place);
}

bool CRegionDlg::ShowRegion(int nFrom, int nTo)
{
    QString why;
    const CSequencer* s = Readable(why);
    if (!s) {
        m_pMessage->setText(why);
        return false;
    }
    KnowPlaces(*s);
    const int L = s->GenomeLength();
    // Both ends are forced into the genome with at least one base between them. For 5,000 bases,
    // 6000 to 7000 becomes 4999 to 5000. With no bases the limits still come out in order, as 0
    // and 1.
    nFrom = std::clamp(nFrom, 0, std::max(0, L - 1));
    return ShowPlace(*s, PlaceAround(*m_pPlaces, nFrom, std::clamp(nTo, nFrom + 1, std::max(1, L))));
}

bool CRegionDlg::ShowPlace(const CSequencer& s, const RegionPlace& place)
{
    if (!Collected(s)) {
        // One replay of the run, off this thread, kept until the run
        // changes; the region asked for last shows once it is done.
        m_pending = place;
        // A replay already under way for this run goes on, and only the pending place has changed.
        // One for another run is stopped first. The true returned below means the request was
        // taken up, not that it is drawn yet.
        if (!m_pReplay || m_pReplaying != &s) {
            StopCollecting();
            StartCollecting(s);
        }
        return true;
    }
    DrawRegion(s, place);
    return true;
}

void CRegionDlg::StartCollecting(const CSequencer& sequencer)
{
    // The share and the stop flag are set before the worker is made, as it uses both; a flag left
    // over from an earlier stop would end the new replay. Dropping the old placements makes
    // Collected false until OnCollected stores the new ones.
    m_pReplaying = &sequencer;
    m_nReplayPercent = 0;
    m_bStopReplay = false;
    m_pPlacements.reset();
    m_pReplay = std::make_unique<CWorkerThread>(
        [this, pSequencer = &sequencer] {
            m_pReplayed = std::make_unique<CRunPlacements>(*pSequencer, &m_nReplayPercent, &m_bStopReplay);
        },
        [pThis = QPointer<CRegionDlg>(this)] {
            // The window may be gone by the time this call is run. The QPointer is therefore
            // tested inside it, on the GUI thread, where the window is also deleted.
            RunOnGuiThread([pThis] {
                if (pThis)
                    pThis->OnCollected();
            });
        });
    m_pStop->show();
    m_pProgress->start();
    ShowReplayShare();
}

void CRegionDlg::ShowReplayShare()
{
    m_pMessage->setText(QStringLiteral("Replaying the run to find the reads it placed\u2026 %1% (Stop or Escape ends it)")
                            .arg(m_nReplayPercent.load()));
}

void CRegionDlg::StopCollecting()
{
    if (!m_pReplay)
        return;
    // The flag goes up before the join, which would otherwise wait for the whole replay. The
    // result is dropped after it, since until then the worker may still be writing it. With no
    // replay in hand the method does nothing, so callers need not ask first.
    m_bStopReplay = true;
    m_pReplay.reset();  // joins: the replay ends before its next read
    m_pReplayed.reset();
    m_pReplaying = nullptr;
    m_pProgress->stop();
    m_pStop->hide();
}

void CRegionDlg::OnCollected()
{
    // The notice is posted, so it can arrive after StopCollecting has cleared the replay, or when
    // a newer one is under way and has not ended.
    if (!m_pReplay || !m_pReplay->HasEnded())
        return;  // stopped meanwhile: its end was already taken up
    // Joins the worker before its result is taken from m_pReplayed.
    m_pReplay.reset();
    m_pProgress->stop();
    m_pStop->hide();
    std::unique_ptr<CRunPlacements> pReplayed = std::move(m_pReplayed);
    const CSequencer* pFrom = std::exchange(m_pReplaying, nullptr);
    QString why;
    const CSequencer* s = Readable(why);
    // The run may have been replaced or started again during the replay, so it is asked for once
    // more. A result that is missing, partial or from another run is thrown away; if no run can be
    // read, s is null and why says so.
    if (!pReplayed || !pReplayed->Complete() || s != pFrom) {
        m_pMessage->setText(s ? QStringLiteral("The run on show has changed: press Show to look inside it.") : why);
        return;
    }
    m_pPlacements = std::move(pReplayed);
    m_pCollectedFrom = s;
    // Stored with the placements, as Collected compares them to tell whether these still belong to
    // the run on show.
    m_nCollectedReads = s->ReadsRead();
    m_nCollectedSeed = s->Seed();
    DrawRegion(*s, m_pending);
}

void CRegionDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape stops a replay in hand before it closes the window.
    if (event->key() == Qt::Key_Escape && IsCollecting()) {
        m_pStop->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Needs m_pPlacements and m_pPlaces to be those of s. Copies all the picture needs, so that
// painting never goes back to the run.
void CRegionDlg::DrawRegion(const CSequencer& s, const RegionPlace& place)
{
    const RegionView region = ViewRegion(s, *m_pPlacements, *m_pPlaces, place);
    RegionPictureData data;
    data.nFrom = region.nFrom;
    data.nTo = region.nTo;
    data.genome = region.genome;
    data.scaffold = region.scaffold;
    data.consensus = region.consensus;
    data.depth = region.depth;
    data.nRows = region.nRows;
    if (m_pPlaces->Several())
        data.record = m_pPlaces->Records()[place.nRecord].name;
    data.places.reserve(static_cast<size_t>(region.nTo - region.nFrom));
    // One entry for each base, base q at index q - nFrom, numbered within its record and counted
    // from 1.
    for (int q = region.nFrom; q < region.nTo; ++q)
        data.places.push_back(static_cast<int>(m_pPlaces->PositionIn(place.nRecord, q)) + 1);
    m_readNumbers.clear();
    for (const RegionRead& read : region.reads) {
        data.reads.push_back({read.nStart, read.nRow, read.nStrand == 1, read.nStarts > 1, read.bases,
                              read.mismatches});
        // Kept in step with data.reads: a hit gives an index into that list, and the same index
        // here gives the run's number for the read.
        m_readNumbers.push_back(read.nRead);
    }
    // Kept apart from the text box, which the user may edit, so that ShowAgain returns to what was
    // really shown.
    m_shownText = RegionText(*m_pPlaces, place);
    m_pRange->setText(QString::fromStdString(m_shownText));
    m_pPicture->SetData(std::move(data));
    // After SetData, because it measures the new region; the ViewportChanged it emits sets the
    // scroll bar.
    m_pPicture->ShowWholeRegion();
    const QString reads = QStringLiteral("%1 reads placed here").arg(region.reads.size());
    if (region.nFrom == region.nTo)
        m_pMessage->setText(reads + QStringLiteral(": the run dropped every letter of this stretch (N runs, IUPAC "
                                                   "codes), so it has no bases here."));
    else
        m_pMessage->setText(reads + QStringLiteral("; the scaffold has %1 errors, the consensus %2.")
                                        .arg(region.ScaffoldErrors().size())
                                        .arg(region.ConsensusErrors().size()));
}

void CRegionDlg::ForgetRun()
{
    StopCollecting();
    if (!m_pPlacements && m_pPicture->Data().nTo == m_pPicture->Data().nFrom)
        return;
    // Everything tied to the old run goes, but m_shownText and the range box stay, so that
    // ShowAgain can look for the same stretch in the next genome.
    m_pPlacements.reset();
    m_pPlaces.reset();
    m_pCollectedFrom = nullptr;
    m_nCollectedReads = -1;
    m_readNumbers.clear();
    m_pPicture->SetData(RegionPictureData{});
    // SetData emits no ViewportChanged, so the bar is brought to the empty region by hand.
    SyncScrollBar();
    if (m_pStory)
        m_pStory->hide();
    m_pMessage->setText(QStringLiteral("The run on show has changed: press Show to look inside it."));
}

bool CRegionDlg::ShowsARun() const
{
    // False while a replay is still in hand, as StartCollecting drops the placements.
    return m_pPlacements != nullptr;
}

bool CRegionDlg::ShowAgain()
{
    QString why;
    const CSequencer* s = Readable(why);
    if (!s) {
        m_pMessage->setText(why);
        return false;
    }
    // The stretch shown last, where the genome now on show has it.
    KnowPlaces(*s);
    RegionPlace place;
    std::string error;
    // The text is parsed against the records of the genome now loaded. If they have no such
    // stretch, or nothing was shown before, the genome's start is shown instead.
    if (!m_shownText.empty() && ParseRegionText(m_shownText, *m_pPlaces, place, error))
        return ShowPlace(*s, place);
    return ShowRegion(0, 1);
}

QString CRegionDlg::RangeText() const
{
    return m_pRange->text();
}

QString CRegionDlg::Message() const
{
    return m_pMessage->text();
}

void CRegionDlg::SyncScrollBar()
{
    const RegionPictureData& data = m_pPicture->Data();
    const int nAcross = static_cast<int>(std::ceil(m_pPicture->BasesAcross()));
    // Setting the range or the value would emit valueChanged, whose handler writes the first base
    // back as a whole number and so loses the fraction a zoom has left.
    const QSignalBlocker block(m_pScroll);
    // Counted in bases from nFrom. For 1000 to 3000 with 500 across, the range is 0 to 1500, a
    // page 500 and a single step 25; a first base of 1600 gives the value 600.
    m_pScroll->setRange(0, std::max(0, data.nTo - data.nFrom - nAcross));
    m_pScroll->setPageStep(std::max(1, nAcross));
    m_pScroll->setSingleStep(std::max(1, nAcross / 20));
    m_pScroll->setValue(static_cast<int>(m_pPicture->Viewport().dFirst) - data.nFrom);
}

void CRegionDlg::OnClicked(const RegionPictureHit& hit)
{
    QString why;
    const CSequencer* s = Readable(why);
    // The picture's read indexes and positions hold for the run they were collected from, so a
    // click is refused once that run has been replaced or has read more.
    if (!s || m_pCollectedFrom != s || m_nCollectedReads != s->ReadsRead()) {
        m_pMessage->setText(s ? QStringLiteral("The run has changed: show the region again.") : why);
        return;
    }
    if (hit.kind == RegionPictureHit::Base) {
        const QString text = QString::fromStdString(BaseWhyText(ExplainBase(*s, hit.q), *m_pPlaces));
        m_pMessage->setText(text);
        return;
    }
    if (hit.kind != RegionPictureHit::Read)
        return;
    ReadStory story;
    std::string error;
    if (!TellReadStory(*s, m_readNumbers[static_cast<size_t>(hit.nRead)], story, error)) {
        m_pMessage->setText(QString::fromStdString(error));
        return;
    }
    // Made at the first read clicked and reused after that; as a child of this window it is
    // deleted with it.
    if (!m_pStory) {
        m_pStory = new QDialog(this);
        m_pStory->setObjectName(QStringLiteral("IDD_READ_STORY"));
        m_pStory->setModal(false);
        m_pStory->resize(760, 420);
        m_pStoryText = new QPlainTextEdit(m_pStory);
        m_pStoryText->setReadOnly(true);
        m_pStoryText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        auto* pLayout = new QVBoxLayout(m_pStory);
        pLayout->addWidget(m_pStoryText);
    }
    // Reads are numbered from 0 in the run and from 1 for the user: read 41 is titled 42.
    m_pStory->setWindowTitle(QStringLiteral("The Story of Read %1").arg(story.nRead + 1));
    m_pStoryText->setPlainText(QString::fromStdString(ReadStoryText(story)));
    m_pStory->show();
    m_pStory->raise();
}
