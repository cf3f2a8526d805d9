// The results menu: the window's pictures and the run's files, saved.

#include "ResultsMenu.h"

#include "Options.h"

#include "AtomicFile.h"
#include "PlacementFile.h"
#include "ReadFiles.h"
#include "FrameControl.h"
#include "GenomeInput.h"
#include "GuiThread.h"
#include "WorkerThread.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <map>

// Offers a window's pictures and its run's files for saving through a context menu and window
// shortcuts, both built from one table of entries. An entry's condition is tested against a fresh
// RunView when the menu opens and again when the entry is triggered. A save asks for a path on the
// GUI thread, packs what it needs into a function and hands that to a single worker thread. The
// worker leaves its outcome in members, which OnWriteEnded reads back on the GUI thread to
// announce the result. One write runs at a time, so StartWrite first waits for the one before it.
bool RunHasEnded(const RunView& view)
{
    // The ticker's last tick may still change the elapsed time after the
    // state says finished: the summary waits for it.
    return view.state == STATE_FINISHED && view.pSequencer && view.bRunThreadsEnded;
}

// The sequencer pointer is passed on unchecked, so callers test RunHasEnded first, as SaveRunFile
// does. Without a genome file the summary gets an empty GenomeFileInfo.
RunSummary EndedRunSummary(const RunView& view)
{
    RunSummary run{view.pSequencer, view.bSolved, view.dElapsed,
                   view.pGenomeFile ? *view.pGenomeFile : GenomeFileInfo{}};
    // The window's ABORT, beside the runner's own stops.
    run.pStopped = view.bSolved ? nullptr : "aborted";
    return run;
}

namespace {

bool RunEnded(const RunView& view)
{
    return RunHasEnded(view);
}

// An aborted run has ended but is not solved, so entries under this condition stay off for it
// while those under RunEnded are on.
bool RunCompleted(const RunView& view)
{
    return RunEnded(view) && view.bSolved;
}

bool Always(const RunView&)
{
    return true;
}

/// The picture format a file name asks for: JPEG for ".jpg" and ".jpeg",
/// PNG otherwise.
const char* PictureFormat(const QString& path)
{
    // The path decides and not the filter picked in the dialog: "map.JPG" gives JPEG even with the
    // PNG filter selected, and a name without a suffix gives PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "jpg" || suffix == "jpeg" ? "JPEG" : "PNG";
}

}  // namespace

// The order here is the order in the menu. The last field, where it is true, puts a separator
// above the entry. The consensus alone needs a completed run; the other run files can also be
// saved from an aborted one.
const CResultsMenu::Entry CResultsMenu::kEntries[] = {
    {"Save Window Picture...", "Ctrl+Shift+W", &Always, &CResultsMenu::SaveWindowPicture},
    {"Save Chart Picture...", "Ctrl+Shift+H", &Always, &CResultsMenu::SaveChartPicture},
    {"Save Map Picture...", "Ctrl+Shift+M", &Always, &CResultsMenu::SaveMapPicture},
    {"Copy Window Picture", "Ctrl+Shift+C", &Always, &CResultsMenu::CopyWindowPicture},
    {"Save Consensus (FASTA)...", "Ctrl+Shift+F", &RunCompleted, &CResultsMenu::SaveConsensus, true},
    {"Save Depths (bedGraph)...", "Ctrl+Shift+D", &RunEnded, &CResultsMenu::SaveDepths},
    {"Save Histogram (TSV)...", "Ctrl+Shift+T", &RunEnded, &CResultsMenu::SaveHistogram},
    {"Save Summary (JSON)...", "Ctrl+Shift+J", &RunEnded, &CResultsMenu::SaveSummary},
    {"Save Reads (FASTQ)...", "Ctrl+Shift+R", &RunEnded, &CResultsMenu::SaveReads},
    {"Save Placements (BAM)...", "Ctrl+Shift+B", &RunEnded, &CResultsMenu::SavePlacementsFile},
};

// Gives one line per entry without the dots that announce a dialog, such as "Save Chart Picture
// (Ctrl+Shift+H)".
QString CResultsMenu::KeysText()
{
    QStringList lines;
    for (const Entry& entry : kEntries)
        lines << QString("%1 (%2)").arg(QString::fromUtf8(entry.pText).remove("..."), QLatin1String(entry.pShortcut));
    return lines.join('\n');
}

namespace {

// The patterns of a filter such as "FASTQ (*.fq.gz *.fq)": "*.fq.gz", "*.fq".
QStringList FilterPatterns(const QString& filter)
{
    // The last pair of brackets holds the patterns, so a description may contain brackets itself.
    // A missing bracket gives -1, which the test below turns into an empty list.
    const qsizetype nOpen = filter.lastIndexOf('('), nClose = filter.lastIndexOf(')');
    if (nOpen < 0 || nClose < nOpen)
        return {};
    return filter.mid(nOpen + 1, nClose - nOpen - 1).split(' ', Qt::SkipEmptyParts);
}

}  // namespace

// Keeps a name that already has an ending from any of the filters, otherwise adds the first ending
// of the selected one. With "BAM (*.bam);;SAM (*.sam)" and BAM selected, "run1" becomes
// "run1.bam", while "run1.sam" stays as typed.
QString PathWithFilterEnding(const QString& path, const QString& selected, const QString& filters)
{
    const QString name = QFileInfo(path).fileName();
    for (const QString& filter : filters.split(QStringLiteral(";;")))
        for (const QString& pattern : FilterPatterns(filter)) {
            // "*" fits every name, so it counts only when its own filter is selected. Otherwise
            // "All Files (*)" in the list would stop "run1" from getting its ending under BAM.
            if (pattern == "*") {
                if (filter == selected)
                    return path;
                continue;
            }
            const QString ending = pattern.mid(1);
            // The whole ending is compared because QFileInfo's suffix() would see only "gz" in
            // "reads.fq.gz". The name must be longer than the ending: a bare ".bam" does not count
            // as having one.
            if (pattern.startsWith("*.") && name.size() > ending.size() && name.endsWith(ending, Qt::CaseInsensitive))
                return path;
        }
    // With no selected filter, or with "*" as its first pattern, there is no ending to add and the
    // path is returned as it is.
    const QStringList patterns = FilterPatterns(selected);
    if (patterns.isEmpty() || !patterns.front().startsWith("*."))
        return path;
    return path + patterns.front().mid(1);
}

// The default for m_chooseFile. A cancelled dialog gives an empty path, which becomes nullopt, and
// the callers then save nothing.
std::optional<QString> ChooseSavePath(QWidget* parent, const CResultsMenu::SaveRequest& request)
{
    QString selected;
    const QString path =
        QFileDialog::getSaveFileName(parent, request.title, request.suggestedPath, request.filter, &selected);
    if (path.isEmpty())
        return std::nullopt;
    return PathWithFilterEnding(path, selected, request.filter);
}

CResultsMenu::CResultsMenu(QWidget& window, std::function<RunView()> runView, std::function<QImage()> windowPicture)
    : QObject(&window),
      m_window(window),
      m_runView(std::move(runView)),
      m_windowPicture(std::move(windowPicture)),
      m_chooseFile(&ChooseSavePath),
      m_lastFolder(QDir::currentPath())
{
    setObjectName("ResultsMenu");
    // The one list of entries: the menu and the shortcuts are made from it.
    for (const Entry& entry : kEntries)
        AddEntry(entry);
    // Calls m_runView already during construction, so the function passed in must be able to
    // answer by then.
    UpdateEnabled();
    window.installEventFilter(this);
    // The keyboard's way to the menu, at the control that has the focus;
    // its entries are then chosen with the arrows and Enter.
    auto* pMenuKey = new QAction(this);
    pMenuKey->setObjectName("ResultsMenuKey");
    pMenuKey->setShortcut(QKeySequence(QLatin1String(kMenuShortcut)));
    pMenuKey->setShortcutContext(Qt::WindowShortcut);
    connect(pMenuKey, &QAction::triggered, this, [this] {
        // focusWidget() is null when no child has had the focus; the menu then opens at the middle
        // of the window.
        const QWidget* pFocus = m_window.focusWidget() ? m_window.focusWidget() : &m_window;
        QMenu* pMenu = Popup(pFocus->mapToGlobal(pFocus->rect().center()));
        // The first entry chosen, as a keyboard-opened menu is expected to be.
        if (!pMenu->actions().isEmpty())
            pMenu->setActiveAction(pMenu->actions().front());
    });
    m_window.addAction(pMenuKey);
}

CResultsMenu::~CResultsMenu()
{
    // The window waits before it frees the sequencer; what is left is the thread.
    m_pWriter.reset();
}

// m_guarded and m_applies grow together, so the same index gives an action and its condition.
// Separators go into m_actions only; adding one to m_guarded would shift the pairs.
void CResultsMenu::AddEntry(const Entry& entry)
{
    if (entry.bSeparatorBefore) {
        auto* pSeparator = new QAction(this);
        pSeparator->setSeparator(true);
        m_actions.push_back(pSeparator);
    }
    auto* pAction = new QAction(QString::fromUtf8(entry.pText), this);
    pAction->setShortcut(QKeySequence(QLatin1String(entry.pShortcut)));
    pAction->setShortcutContext(Qt::WindowShortcut);
    connect(pAction, &QAction::triggered, this, [this, applies = entry.applies, trigger = entry.trigger] {
        // A shortcut may come between a state change and its update: look again.
        if (applies(m_runView()))
            (this->*trigger)();
    });
    // In the window, so that its shortcuts work without the menu.
    m_window.addAction(pAction);
    m_actions.push_back(pAction);
    m_guarded.push_back(pAction);
    m_applies.push_back(entry.applies);
}

// These actions are shown in the menu but not entered in m_guarded, so UpdateEnabled leaves their
// enabled state to whoever made them.
void CResultsMenu::AddEntries(const std::vector<QAction*>& actions)
{
    auto* pSeparator = new QAction(this);
    pSeparator->setSeparator(true);
    m_actions.push_back(pSeparator);
    m_actions.insert(m_actions.end(), actions.begin(), actions.end());
}

void CResultsMenu::UpdateEnabled()
{
    const RunView view = m_runView();
    for (size_t i = 0; i < m_guarded.size(); ++i)
        m_guarded[i]->setEnabled(m_applies[i](view));
}

// popup() returns at once, so the caller gets a menu that is still open and can set its active
// entry.
QMenu* CResultsMenu::Popup(const QPoint& globalPos)
{
    UpdateEnabled();
    auto* pMenu = new QMenu(&m_window);
    pMenu->setObjectName("ResultsContextMenu");
    // The menu frees itself on closing. The entries' actions belong to this object and are only
    // lent to it, so they outlive it and serve the next one.
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* pAction : m_actions)
        pMenu->addAction(pAction);
    pMenu->popup(globalPos);
    return pMenu;
}

bool CResultsMenu::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A right-click on a panel that has no menu of its own reaches the window.
    if (pWatched == &m_window && pEvent->type() == QEvent::ContextMenu) {
        Popup(static_cast<QContextMenuEvent*>(pEvent)->globalPos());
        // True ends the handling here, so the window does not act on the same event as well.
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

QString CResultsMenu::BaseName() const
{
    const QString path = m_runView().fileName;
    if (path.isEmpty())
        return "sequencer";
    return QString::fromStdString(GenomeStem(QFileInfo(path).fileName().toStdString()));
}

// A panel that is not found gives a null image. SavePicture still asks for a path then, and its
// writer reports that the picture cannot be made.
QImage CResultsMenu::PanelPicture(const char* pControl) const
{
    const auto* pPanel = m_window.findChild<const CFrameControl*>(QString::fromLatin1(pControl));
    return pPanel ? pPanel->LastImage() : QImage();
}

std::optional<QString> CResultsMenu::AskForPath(const char* pTitle, const QString& filter, const QString& suggestedName)
{
    const std::optional<QString> path =
        m_chooseFile(&m_window, SaveRequest{pTitle, filter, QDir(m_lastFolder).filePath(suggestedName)});
    // A cancelled dialog leaves the folder alone; a chosen path moves it for the next save of any
    // kind, whether or not the write then succeeds.
    if (path)
        m_lastFolder = QFileInfo(*path).absolutePath();
    return path;
}

void CResultsMenu::CopyWindowPicture()
{
    QGuiApplication::clipboard()->setImage(m_windowPicture());
}

// Each picture is taken when the entry is chosen, before the save dialog
// covers the window.
void CResultsMenu::SaveWindowPicture()
{
    SavePicture("Save Window Picture", "-window.png", m_windowPicture());
}

void CResultsMenu::SaveChartPicture()
{
    SavePicture("Save Chart Picture", "-chart.png", PanelPicture("IDC_CHART"));
}

void CResultsMenu::SaveMapPicture()
{
    SavePicture("Save Map Picture", "-map.png", PanelPicture("IDC_GENOME_MAP"));
}

void CResultsMenu::SavePicture(const char* pTitle, const char* pSuffix, const QImage& image)
{
    const std::optional<QString> path =
        AskForPath(pTitle, "PNG Picture (*.png);;JPEG Picture (*.jpg *.jpeg)", BaseName() + pSuffix);
    if (!path)
        return;
    const char* pFormat = PictureFormat(*path);
    // Encoding runs on the worker, on the captured image, so later repaints do not change what is
    // saved. It goes to memory first: a picture that cannot be encoded never gets as far as
    // WriteFileAtomically.
    StartWrite(*path, [image, pFormat, target = path->toStdString()](std::string& error) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, pFormat)) {
            error = std::string("cannot make a ") + pFormat + " picture for '" + target + "'";
            return false;
        }
        return WriteFileAtomically(target, [&bytes](CTextOut& out) {
            out.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        }, error);
    });
}

void CResultsMenu::SaveTable(ResultFile kind)
{
    struct Kind
    {
        const char* pTitle;
        const char* pFilter;
        const char* pSuffix;
    };
    static const std::map<ResultFile, Kind> kKinds{
        {ResultFile::Consensus, {"Save Consensus", "FASTA (*.fa *.fasta)", "-consensus.fa"}},
        {ResultFile::Depths, {"Save Depths", "bedGraph (*.bedgraph *.bedGraph *.bg)", "-depth.bedgraph"}},
        {ResultFile::Histogram, {"Save Histogram", "Tab-separated values (*.tsv)", "-histogram.tsv"}},
        {ResultFile::Summary, {"Save Summary", "JSON (*.json)", "-summary.json"}},
    };
    // at() throws for a kind without a row, so a new ResultFile used here needs its row above.
    const Kind& k = kKinds.at(kind);
    SaveRunFile(k.pTitle, k.pFilter, k.pSuffix,
                [kind](const std::string& path, const RunSummary& run, std::string& error) {
                    return SaveResult(kind, path, run, error);
                });
}

void CResultsMenu::SaveReads()
{
    // "*.fq.gz" stands first, so it is the ending added to a bare name; "reads.fq" keeps its own.
    SaveRunFile("Save Reads", "FASTQ (*.fq.gz *.fastq.gz *.fq *.fastq)", "-reads.fq.gz", &SaveReadsFastq);
}

// The saver is wrapped because SavePlacements takes the repeat command as an extra argument. That
// text is made from the sequencer on the worker thread, when the write runs.
void CResultsMenu::SavePlacementsFile()
{
    SaveRunFile("Save Placements", "BAM (*.bam);;SAM (*.sam)", "-placements.bam",
                [](const std::string& path, const RunSummary& run, std::string& error) {
                    // The runner's command that repeats the run, up to where an ABORT stopped it.
                    return SavePlacements(path, run, RepeatCommandText(*run.pSequencer, run.bCompleted), error);
                });
}

void CResultsMenu::SaveRunFile(const char* pTitle, const char* pFilter, const char* pSuffix, const RunFileSaver& save)
{
    const std::optional<QString> path = AskForPath(pTitle, QString(pFilter) + ";;All Files (*)", BaseName() + pSuffix);
    if (!path)
        return;
    // Looked at again after the dialog: the window's events went on meanwhile.
    const RunView view = m_runView();
    if (!RunEnded(view))
        return;
    RunSummary run = EndedRunSummary(view);
    // The saver gets the address of the member flag, so setting the flag during the write is
    // visible to it. StartWrite clears it before the thread starts.
    run.pGiveUp = &m_bGiveUpWrite;
    // The saver is copied into the function, since the reference may end before the thread does.
    // The sequencer is held only by pointer and must stay alive until the write is over.
    StartWrite(*path, [run = std::move(run), save, target = path->toStdString()](std::string& error) {
        return save(target, run, error);
    });
}

void CResultsMenu::StartWrite(const QString& path, std::function<bool(std::string& error)> write)
{
    // Must come before the fields below are reset: the previous write's OnWriteEnded still reads
    // them.
    WaitForWrite();
    m_writePath = path;
    m_writeError.clear();
    m_bWriteOk = false;
    m_bGiveUpWrite.store(false);
    // Qt stacks override cursors, so this one needs exactly one restoreOverrideCursor, which
    // OnWriteEnded makes.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_pWriter = std::make_unique<CWorkerThread>(
        [this, write = std::move(write)] { m_bWriteOk = write(m_writeError); },
        [pThis = QPointer<CResultsMenu>(this)] {
            // The end is passed to the GUI thread because the worker cannot join itself or touch
            // widgets. The QPointer drops the call if the menu has been destroyed meanwhile.
            RunOnGuiThread([pThis] {
                if (pThis)
                    pThis->OnWriteEnded();
            });
        });
}

void CResultsMenu::OnWriteEnded()
{
    // With no writer there is nothing to end; going on would restore the cursor a second time.
    if (!m_pWriter)
        return;
    // Joining first makes m_bWriteOk and m_writeError readable here, as the worker fills both. It
    // also makes m_pWriter null, which WaitForWrite tests, so it must come before the wake.
    m_pWriter.reset();  // ended: the join takes no time
    QApplication::restoreOverrideCursor();
    m_writeWait.Wake();
    const QString error = QString::fromStdString(m_writeError);
    emit SaveEnded(m_writePath, m_bWriteOk, error);
    // A write that was given up still emits SaveEnded, but shows no message.
    if (!m_bWriteOk && !m_bGiveUpWrite.load()) {
        QMessageBox box(QMessageBox::Warning, m_window.windowTitle(), QString("The file was not saved: %1").arg(error),
                        QMessageBox::Ok, &m_window);
        box.setObjectName("SaveFailedMessage");
        box.exec();
    }
}

// The wait ends when OnWriteEnded has cleared m_pWriter, not as soon as the worker's function
// returns, so a finished write still counts as running until the GUI thread has dealt with it.
void CResultsMenu::WaitForWrite()
{
    // The writer's end posts OnWriteEnded, which wakes the wait.
    m_writeWait.Until([this] { return m_pWriter == nullptr; });
}
