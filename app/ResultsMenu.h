#pragma once

#include "NestedWait.h"
#include "RunReport.h"
#include "RunView.h"

#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CWorkerThread;
class QAction;
class QMenu;
class QWidget;

/// \brief The main window's results: a context menu (a right-click anywhere
/// on the window's panels) and shortcuts that save its pictures and the run's
/// files through the report library.
///
/// Pictures can be saved at any time (PNG, or JPEG for a ".jpg" or ".jpeg"
/// name); the run's tables only once a run has ended (the consensus only
/// after a completed one), from the sequencer the panels show. Entries that
/// do not apply are shown disabled; the window says when to look again
/// (UpdateEnabled). Files are written off the GUI thread under a busy
/// cursor, one at a time; the window calls WaitForWrite() before it frees
/// what a write reads (RESET, ABORT, close). A save dialog starts in the
/// folder used last (for the life of the program only). It knows the window
/// only as a widget, the run only through the run-view callback.
class CResultsMenu : public QObject
{
    Q_OBJECT

public:
    /// What a save dialog is asked for.
    struct SaveRequest
    {
        QString title;
        QString filter;
        QString suggestedPath;  // in the folder used last
    };
    /// Returns the chosen path, or nothing when the user cancels.
    using SaveChooser = std::function<std::optional<QString>(QWidget* parent, const SaveRequest& request)>;

    /// \p window gets the entries as actions (for their shortcuts) and the
    /// context menu; \p runView reads the run as the window's panels show
    /// it; \p windowPicture is the whole window's picture.
    CResultsMenu(QWidget& window, std::function<RunView()> runView, std::function<QImage()> windowPicture);
    ~CResultsMenu() override;

    /// \brief Replaces the save dialog (for tests).
    void SetSaveChooser(SaveChooser chooser) { m_chooseFile = std::move(chooser); }

    /// \brief Enables each entry by the run's view. GUI thread; called on
    /// every change of the run's view and before the menu shows.
    void UpdateEnabled();
    /// \brief Returns once no write is in progress, keeping the GUI thread's
    /// events going meanwhile.
    void WaitForWrite();
    bool IsWriting() const { return m_pWriter != nullptr; }
    /// \brief Gives up the run file being saved (reads, placements): it ends
    /// soon, leaving no file and no temporary, and without a message.
    void GiveUpWrite() { m_bGiveUpWrite.store(true); }

    /// The key that opens the menu from the keyboard.
    static constexpr const char* kMenuShortcut = "Shift+F10";

    /// \brief The entries and their shortcuts, one a line ("Save Window
    /// Picture (Ctrl+Shift+W)"), for the help.
    static QString KeysText();

    /// \brief Appends entries made elsewhere (the run details and the
    /// expected depths), after a separator; they are always enabled.
    void AddEntries(const std::vector<QAction*>& actions);

    /// \brief Opens the context menu at \p globalPos (without waiting for a choice).
    QMenu* Popup(const QPoint& globalPos);
    /// The menu's entries in order (separators included), as the menu shows them.
    const std::vector<QAction*>& Actions() const { return m_actions; }

signals:
    /// A save has ended: written to \p path, or not with \p error.
    void SaveEnded(const QString& path, bool bSaved, const QString& error);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    /// One menu entry: its text, shortcut, when it applies and what it does.
    struct Entry
    {
        const char* pText;
        const char* pShortcut;
        bool (*applies)(const RunView&);
        void (CResultsMenu::*trigger)();
        bool bSeparatorBefore = false;
    };
    /// The entries in the menu's order; the shortcuts and the help are made
    /// from the same list.
    static const Entry kEntries[];
    void AddEntry(const Entry& entry);

    void SaveWindowPicture();
    void SaveChartPicture();
    void SaveMapPicture();
    void SaveConsensus() { SaveTable(ResultFile::Consensus); }
    void SaveDepths() { SaveTable(ResultFile::Depths); }
    void SaveHistogram() { SaveTable(ResultFile::Histogram); }
    void SaveSummary() { SaveTable(ResultFile::Summary); }
    void SaveReads();
    void SavePlacementsFile();
    void SavePicture(const char* pTitle, const char* pSuffix, const QImage& image);
    void SaveTable(ResultFile kind);
    /// Writes one of the run's files: \p save(path, run, error) of report/.
    using RunFileSaver = std::function<bool(const std::string& path, const RunSummary& run, std::string& error)>;
    /// Asks for a path (title, filter, suggested ending) and writes the
    /// ended run's file there off the GUI thread.
    void SaveRunFile(const char* pTitle, const char* pFilter, const char* pSuffix, const RunFileSaver& save);
    void CopyWindowPicture();
    std::optional<QString> AskForPath(const char* pTitle, const QString& filter, const QString& suggestedName);
    void StartWrite(const QString& path, std::function<bool(std::string& error)> write);
    void OnWriteEnded();
    QString BaseName() const;
    QImage PanelPicture(const char* pControl) const;

    QWidget& m_window;
    std::function<RunView()> m_runView;
    std::function<QImage()> m_windowPicture;
    SaveChooser m_chooseFile;
    QString m_lastFolder;
    std::vector<QAction*> m_actions;
    std::vector<bool (*)(const RunView&)> m_applies;  // beside each action that can be disabled
    std::vector<QAction*> m_guarded;

    std::unique_ptr<CWorkerThread> m_pWriter;
    QString m_writePath;
    std::string m_writeError;
    bool m_bWriteOk = false;
    std::atomic<bool> m_bGiveUpWrite{false};
    CNestedWait m_writeWait;
};

/// \brief The run in \p view has ended, its threads too (its time is final).
bool RunHasEnded(const RunView& view);

/// \brief The summary of the ended run in \p view, as its files report it.
RunSummary EndedRunSummary(const RunView& view);

/// \brief The standard save dialog for a request; a name chosen without an
/// ending of the request's filters gets the first ending of the filter
/// selected (PathWithFilterEnding()).
std::optional<QString> ChooseSavePath(QWidget* parent, const CResultsMenu::SaveRequest& request);

/// \brief \p path as it is when it ends (in any case) in an ending of one of
/// the filters in \p filters ("BAM (*.bam);;SAM (*.sam)") or \p selected
/// allows every name; otherwise with the first ending of \p selected added.
QString PathWithFilterEnding(const QString& path, const QString& selected, const QString& filters);
