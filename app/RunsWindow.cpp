// The runs table of the sitting: its window, its file, its comparison.

#include "RunsWindow.h"

#include "Canvas.h"
#include "ComparisonChart.h"
#include "GenomeMap.h"
#include "ImageTarget.h"
#include "ResultsMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// ---- The comparison picture. ----

QImage DrawRunsComparison(int nWidth, const RunsComparison& comparison, bool bExpected)
{
    const int nRuns = static_cast<int>(comparison.runs.size());
    // Two runs give 300 + 2 * (16 + 22) = 376 pixels; with no runs the chart's 300 remain. The y
    // steps in the loop below must add up to the same sum, or the last map is cut off or blank
    // space is left under it.
    const int nHeight = kComparisonChartHeight + nRuns * (kComparedLabelHeight + kComparedMapHeight);
    // A QImage of width zero is null and cannot be painted on, so a viewport without width still
    // gets a picture one pixel wide.
    QImage picture(std::max(nWidth, 1), nHeight, QImage::Format_RGB32);
    picture.fill(ToQColor(kGenomeMapBackground));
    if (nWidth < 3)
        return picture;
    QPainter painter(&picture);

    // The chart: every run's distribution in its colour, its legend.
    std::vector<ComparisonSeries> series;
    for (const ComparedRun& run : comparison.runs) {
        ComparisonSeries s;
        s.color = run.color;
        s.values = run.values;
        s.legend = run.legend;
        // Each run's curve comes from its own genome length and mean depth, so runs of different
        // genomes get different curves. Without the toggle, expected is left as ComparisonSeries
        // sets it by default.
        if (bExpected)
            s.expected = ExpectedDepths{static_cast<int>(run.nGenomeLength), run.dMeanDepth};
        series.push_back(std::move(s));
    }
    CImageTarget chart(nWidth, kComparisonChartHeight);
    DrawComparisonChart(chart, comparison.dPoints, comparison.dXMax, comparison.dYMax, series);
    painter.drawImage(0, 0, chart.LastImage());

    // Each run's map under a line in its colour naming it, as the legend does.
    int y = kComparisonChartHeight;
    // The first run's label starts at y = 300 and its map at 316, the second's at 338 and 354.
    for (const ComparedRun& run : comparison.runs) {
        CCanvas label(nWidth, kComparedLabelHeight);
        label.SetBkColor(kGenomeMapBackground);
        label.SetBkMode(BkMode::Opaque);
        // Pen and brush both have the background's colour, so the rectangle clears the whole strip
        // without a visible outline.
        label.SelectPen(CPen{kGenomeMapBackground, 1});
        label.SelectBrush(CBrush{kGenomeMapBackground});
        label.Rectangle(0, 0, nWidth, kComparedLabelHeight);
        label.SelectFont(CPointFont{8, false, 0});
        label.SetTextColor(run.color);
        label.TextOut(6, 3, QString::fromStdString(run.legend));
        painter.drawImage(0, y, label.Image());
        y += kComparedLabelHeight;
        CImageTarget map(nWidth, kComparedMapHeight);
        // The source is built on the run's own array, which outlives this pass of the loop. A run
        // without map depths passes a null source and a size of 0 instead.
        const CArrayDepthSource depths(run.mapDepths.data());
        DrawGenomeMap(map, kGenomeMapBackground, run.mapDepths.empty() ? nullptr : &depths,
                      static_cast<int>(run.mapDepths.size()), run.dTargetCoverage);
        painter.drawImage(0, y, map.LastImage());
        y += kComparedMapHeight;
    }
    return picture;
}

CRunsCompareDlg::CRunsCompareDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("RunsCompareWindow");
    setWindowTitle("Compare Runs");
    auto* pLayout = new QVBoxLayout(this);
    m_pExpected = new QCheckBox("Show Expected Depths", this);
    m_pExpected->setObjectName("CompareExpectedBox");
    pLayout->addWidget(m_pExpected);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setWidgetResizable(true);
    m_pPicture = new QLabel;
    m_pPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is made without a parent because setWidget hands it to the scroll area, which then
    // deletes it.
    m_pScroll->setWidget(m_pPicture);
    pLayout->addWidget(m_pScroll);
    // The viewport's resize events do not reach this dialog by themselves, hence the filter. It
    // goes in after the box and the label exist, as Redraw reads both.
    m_pScroll->viewport()->installEventFilter(this);
    connect(m_pExpected, &QCheckBox::toggled, this, &CRunsCompareDlg::Redraw);
    resize(720, 560);
}

void CRunsCompareDlg::SetComparison(RunsComparison comparison)
{
    m_comparison = std::move(comparison);
    Redraw();
}

// Watches without consuming: the event goes on to the base class, so the scroll area still lays
// itself out.
bool CRunsCompareDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The area's own size, not the window's: at the first show the window
    // has its size before the layout has given the area its width.
    if (pWatched == m_pScroll->viewport() && pEvent->type() == QEvent::Resize)
        Redraw();
    return QDialog::eventFilter(pWatched, pEvent);
}

// Draws the whole picture again at the viewport's present width. If the new pixmap makes a scroll
// bar appear, the viewport narrows and the event filter calls this once more. The picture's height
// depends only on the number of runs, so the narrower redraw needs the same vertical scrolling.
void CRunsCompareDlg::Redraw()
{
    // The picture fills the area's width; a long stack of maps scrolls.
    const int nWidth = m_pScroll->viewport()->width();
    m_picture = DrawRunsComparison(nWidth, m_comparison, m_pExpected->isChecked());
    m_pPicture->setPixmap(QPixmap::fromImage(m_picture));
}

// ---- The table. ----

namespace {

std::optional<QString> ChooseTsvPath(QWidget* parent, const QString& suggestedPath)
{
    return ChooseSavePath(parent, {"Save Runs Table (TSV)", "TSV (*.tsv);;All Files (*)", suggestedPath});
}

bool AskUser(QWidget* parent, const QString& question)
{
    // No is the default button, so a stray Enter does not confirm, and whatever answer is not Yes
    // counts as a refusal.
    return QMessageBox::question(parent, "Runs", question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

QPushButton* AddButton(QHBoxLayout* pLayout, QWidget* parent, const char* pText, const char* pName)
{
    auto* pButton = new QPushButton(pText, parent);
    pButton->setObjectName(pName);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them, Delete or Clear included.
    pButton->setAutoDefault(false);
    pLayout->addWidget(pButton);
    return pButton;
}

}  // namespace

QString CRunsWindow::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/runs.jsonl";
}

CRunsWindow::CRunsWindow(QString filePath, RunAgain runAgain, QWidget* parent)
    : QDialog(parent),
      m_runAgain(std::move(runAgain)),
      m_chooseFile(&ChooseTsvPath),
      m_confirm(&AskUser),
      m_lastFolder(QDir::currentPath())
{
    setObjectName("RunsWindow");
    setWindowTitle("Runs");
    auto* pLayout = new QVBoxLayout(this);
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName("RunsTable");
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setColumnCount(static_cast<int>(RunColumns().size()));
    QStringList headings;
    // Headings and cells both walk RunColumns(), so its order alone decides which column is which.
    for (const RunColumn& column : RunColumns())
        headings << column.pHeading;
    m_pTable->setHorizontalHeaderLabels(headings);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pLayout->addWidget(m_pTable);
    m_pNote = new QLabel(this);
    m_pNote->setObjectName("RunsNote");
    m_pNote->setWordWrap(true);
    m_pNote->hide();
    pLayout->addWidget(m_pNote);

    auto* pButtons = new QHBoxLayout;
    m_pCompareButton = AddButton(pButtons, this, "Compare", "CompareRunsButton");
    m_pRunAgain = AddButton(pButtons, this, "Run Again", "RunAgainButton");
    m_pDelete = AddButton(pButtons, this, "Delete", "DeleteRunsButton");
    pButtons->addStretch();
    m_pClear = AddButton(pButtons, this, "Clear", "ClearRunsButton");
    m_pSave = AddButton(pButtons, this, "Save Runs Table (TSV)...", "SaveRunsButton");
    pLayout->addLayout(pButtons);
    connect(m_pCompareButton, &QPushButton::clicked, this, &CRunsWindow::CompareSelected);
    connect(m_pRunAgain, &QPushButton::clicked, this, &CRunsWindow::RunSelectedAgain);
    connect(m_pDelete, &QPushButton::clicked, this, &CRunsWindow::DeleteSelected);
    connect(m_pClear, &QPushButton::clicked, this, &CRunsWindow::Clear);
    connect(m_pSave, &QPushButton::clicked, this, &CRunsWindow::SaveTsv);
    connect(m_pTable, &QTableWidget::itemSelectionChanged, this, &CRunsWindow::UpdateButtons);
    // The Delete key deletes the chosen rows.
    auto* pDeleteKey = new QAction(this);
    pDeleteKey->setShortcut(QKeySequence::Delete);
    // The shortcut works while the focus is in this window or a child such as the table. It
    // bypasses the Delete button's enabled state, so DeleteSelected itself must cope with an empty
    // selection.
    pDeleteKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(pDeleteKey, &QAction::triggered, this, &CRunsWindow::DeleteSelected);
    addAction(pDeleteKey);
    resize(900, 360);
    // Comes last because it fills the table, sets the note and updates the buttons, all of which
    // must exist by then.
    SetFilePath(filePath);
}

CRunsWindow::~CRunsWindow() = default;

// Replaces the rows and the unread lines in memory with the file's. Nothing is written here; the
// file is first rewritten at the next change, unread lines included.
void CRunsWindow::SetFilePath(const QString& filePath)
{
    m_filePath = filePath;
    const RunsFileContents contents = ReadRunsFile(QFile::encodeName(filePath).toStdString());
    m_rows = contents.rows;
    m_unread = contents.unread;
    QStringList notes;
    for (const std::string& note : contents.notes)
        notes << QString::fromStdString(note);
    if (!m_unread.empty())
        notes << (m_unread.size() == 1 ? QString("the line stays in the file as it is")
                                       : QString("the lines stay in the file as they are"));
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not taken
    // for a placeholder. A read without notes clears the previous note.
    SetNote(notes.isEmpty() ? QString() : QString("%1: %2").arg(filePath, notes.join("; ")));
    Fill();
}

QString CRunsWindow::Note() const
{
    // isHidden() asks about the label's own flag. isVisible() would also be false while the runs
    // window is closed, and the note would seem empty.
    return m_pNote->isHidden() ? QString() : m_pNote->text();
}

void CRunsWindow::SetNote(const QString& note)
{
    m_pNote->setText(note);
    m_pNote->setVisible(!note.isEmpty());
}

// Works with the window closed too. If storing fails, the row still stays in memory and in the
// table, and the next successful Store writes it.
void CRunsWindow::AddRun(RunRow row)
{
    m_rows.push_back(std::move(row));
    Store();
    Fill();
    m_pTable->scrollToBottom();
}

void CRunsWindow::Store()
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // The folder may not exist before the first run is kept. Its result is not looked at, as a
    // missing folder shows up as a failed write below.
    QDir().mkpath(folder);
    std::string error;
    if (!WriteRunsFile(QFile::encodeName(m_filePath).toStdString(), m_rows, error, m_unread))
        SetNote(QString("The runs table was not kept: %1").arg(QString::fromStdString(error)));
}

void CRunsWindow::Fill()
{
    const std::span<const RunColumn> columns = RunColumns();
    // Surplus rows are dropped here. Cells that stay get new items below, and setItem deletes the
    // ones they replace.
    m_pTable->setRowCount(static_cast<int>(m_rows.size()));
    for (size_t r = 0; r < m_rows.size(); ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const RunColumn& column = columns[c];
            // The genome by its file's name (the path is its hover hint),
            // fractions rounded: as the page's table shows them.
            const bool bGenome = column.pText == &RunRow::genomeFile;
            auto* pItem = new QTableWidgetItem(QString::fromStdString(ShownRunCell(m_rows[r], column)));
            if (bGenome)
                pItem->setToolTip(QString::fromStdString(m_rows[r].genomeFile));
            // Columns without a text member are aligned right.
            if (!column.pText)
                pItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_pTable->setItem(static_cast<int>(r), static_cast<int>(c), pItem);
        }
    }
    // Needed besides the selection signal: Clear and Save depend on whether there are rows, which
    // can change without the selection changing.
    UpdateButtons();
}

void CRunsWindow::UpdateButtons()
{
    const size_t nChosen = SelectedRows().size();
    m_pCompareButton->setEnabled(nChosen >= 2);
    m_pRunAgain->setEnabled(nChosen == 1);
    m_pDelete->setEnabled(nChosen >= 1);
    m_pClear->setEnabled(!m_rows.empty());
    m_pSave->setEnabled(!m_rows.empty());
}

std::vector<int> CRunsWindow::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no order. DeleteSelected relies on ascending rows to erase from
    // the back, and CompareSelected on table order for its numbers.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CRunsWindow::SelectRows(const std::vector<int>& rows)
{
    m_pTable->clearSelection();
    for (const int r : rows)
        m_pTable->selectionModel()->select(m_pTable->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CRunsWindow::DeleteSelected()
{
    const std::vector<int> chosen = SelectedRows();
    if (chosen.empty())
        return;
    // Goes from the last row to the first so that the indices still to come stay valid: for rows 1
    // and 3, erasing 1 first would move the old row 3 to index 2.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        // An unread line with four rows before it goes to 3 when row 3 is erased and to 2 when row
        // 1 follows. One with three rows before it stays at 3 for row 3, which came after it.
        m_rows.erase(m_rows.begin() + *it);
        // A line that followed the row now follows the one before it.
        for (UnreadLine& line : m_unread)
            if (line.nRowsBefore > static_cast<size_t>(*it))
                --line.nRowsBefore;
    }
    Store();
    Fill();
}

void CRunsWindow::Clear()
{
    // An empty table returns before the question is asked.
    if (m_rows.empty() || !m_confirm(this, QString("Delete all %1 runs of the table?").arg(m_rows.size())))
        return;
    m_rows.clear();
    // The unread lines outlive the rows; with no row left, each has zero rows before it.
    for (UnreadLine& line : m_unread)
        line.nRowsBefore = 0;
    Store();
    Fill();
}

void CRunsWindow::SaveTsv()
{
    const std::optional<QString> path = m_chooseFile(this, QDir(m_lastFolder).filePath("runs.tsv"));
    if (!path)
        return;
    // Remembered before the write, so the next suggestion starts in the chosen folder even if this
    // save fails. A cancel leaves the folder as it was.
    m_lastFolder = QFileInfo(*path).absolutePath();
    std::string error;
    if (!SaveRunsTsv(QFile::encodeName(*path).toStdString(), m_rows, error))
        SetNote(QString::fromStdString(error));
}

void CRunsWindow::RunSelectedAgain()
{
    const std::vector<int> chosen = SelectedRows();
    if (chosen.size() != 1)
        return;
    // Copied: the run's end adds a row, which may move the table's rows.
    const RunRow row = m_rows[static_cast<size_t>(chosen.front())];
    QString why;
    // Rows are counted from 0 but named from 1, so the first row is reported as "Run 1".
    if (!m_runAgain(row, why))
        SetNote(QString("Run %1 was not run again: %2").arg(chosen.front() + 1).arg(why));
}

void CRunsWindow::CompareSelected()
{
    const std::vector<int> chosen = SelectedRows();
    if (chosen.size() < 2)
        return;
    std::vector<const RunRow*> rows;
    std::vector<int> numbers;
    for (const int r : chosen) {
        // These pointers into m_rows hold only until a row is added or erased, so nothing may
        // change the table before CompareRuns has used them.
        rows.push_back(&m_rows[static_cast<size_t>(r)]);
        numbers.push_back(r + 1);
    }
    // Made once and then reused. It has both a Qt parent and a unique_ptr: the member is destroyed
    // before the base class deletes its children, and takes itself off the parent's list.
    if (!m_pCompare)
        m_pCompare = std::make_unique<CRunsCompareDlg>(this);
    m_pCompare->SetComparison(CompareRuns(rows, numbers));
    m_pCompare->show();
    m_pCompare->raise();
}

// ---- The main window's way in. ----

CRunsKeeper::CRunsKeeper(QWidget& window, std::function<RunView()> runView, CRunsWindow::RunAgain runAgain)
    : QObject(&window), m_runView(std::move(runView))
{
    m_pAction = new QAction(QStringLiteral("Runs\u2026"), &window);
    m_pAction->setObjectName(QStringLiteral("RunsAction"));
    m_pAction->setShortcut(QKeySequence(Qt::Key_F3));
    m_pAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_pAction, &QAction::triggered, this, &CRunsKeeper::OpenRuns);
    // A window shortcut only fires for an action that has been added to a widget, so F3 depends on
    // this line.
    window.addAction(m_pAction);
    // Reads the runs file now, not at the first opening, so runs that end before then are added to
    // the stored rows. The default path contains the application's name, which must be set
    // earlier.
    m_pWindow = std::make_unique<CRunsWindow>(CRunsWindow::DefaultFilePath(), std::move(runAgain), &window);
}

CRunsKeeper::~CRunsKeeper() = default;

void CRunsKeeper::OpenRuns()
{
    m_pWindow->show();
    m_pWindow->raise();
    m_pWindow->activateWindow();
}

void CRunsKeeper::OnRunViewChanged()
{
    const RunView view = m_runView();
    // Every state but finished arms the recorder again. A typical run passes through here as
    // running (flag cleared), finished with threads still alive (nothing yet), finished and ended
    // (row added), and further calls in that state add nothing.
    if (view.state != STATE_FINISHED) {
        m_bRecorded = false;
        return;
    }
    if (m_bRecorded || !RunHasEnded(view))
        return;
    // Set before the row is added, so a call arriving during AddRun would not record the run
    // twice.
    m_bRecorded = true;
    m_pWindow->AddRun(MakeRunRow(EndedRunSummary(view), UtcTimestamp()));
}
