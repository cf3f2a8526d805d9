#pragma once

#include "RunView.h"
#include "RunsCompare.h"
#include "RunsTable.h"

#include <QDialog>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;

/// \brief The comparison of runs as one picture \p nWidth pixels wide: the
/// coverage chart with every run's distribution (and, with \p bExpected,
/// each run's expected curve), then each run's genome map under a line
/// naming it, stacked in the legend's order and colours.
QImage DrawRunsComparison(int nWidth, const RunsComparison& comparison, bool bExpected);

/// Heights in the comparison picture: the chart, and per run its label line
/// and its map.
inline constexpr int kComparisonChartHeight = 300;
inline constexpr int kComparedLabelHeight = 16;
inline constexpr int kComparedMapHeight = 22;

/// \brief The window that compares runs chosen in the runs table: their
/// coverage on one chart, their maps stacked; "Show Expected Depths" adds
/// the model's curves. Redraws whenever its picture's area changes size
/// (the first layout at the window's show included).
class CRunsCompareDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CRunsCompareDlg(QWidget* parent = nullptr);
    /// \brief Shows \p comparison (replacing what was shown).
    void SetComparison(RunsComparison comparison);
    const RunsComparison& Comparison() const { return m_comparison; }
    /// \brief The picture as shown last.
    const QImage& Picture() const { return m_picture; }
    QCheckBox* ExpectedBox() const { return m_pExpected; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Redraw();

    RunsComparison m_comparison;
    QImage m_picture;
    QCheckBox* m_pExpected = nullptr;
    QLabel* m_pPicture = nullptr;
    QScrollArea* m_pScroll = nullptr;
};

/// \brief The runs table of the sitting, kept between starts.
///
/// Every run that ends in the main window (completed or aborted) becomes a
/// row; the rows are kept in a JSON Lines file in the user's data folder,
/// rewritten atomically at each change and read leniently at start (a
/// damaged line is skipped, and the window says so). The window lists the
/// rows; the selected ones can be deleted, compared (two or more) or run
/// again (one); the whole table can be cleared or saved as TSV.
class CRunsWindow : public QDialog
{
    Q_OBJECT

public:
    /// Asks for a path to save to; nothing when the user cancels.
    using SaveChooser = std::function<std::optional<QString>(QWidget* parent, const QString& suggestedPath)>;
    /// Asks whether to go on; the question's text is given.
    using Confirm = std::function<bool(QWidget* parent, const QString& question)>;
    /// Starts a run with a row's genome, parameters and seed; false with
    /// the reason when it cannot.
    using RunAgain = std::function<bool(const RunRow& row, QString& why)>;

    /// \p filePath: where the table is kept (read now).
    CRunsWindow(QString filePath, RunAgain runAgain, QWidget* parent = nullptr);
    ~CRunsWindow() override;

    /// \brief The user's data folder's runs file.
    static QString DefaultFilePath();

    /// \brief Reads the table from \p filePath and keeps it there from now on.
    void SetFilePath(const QString& filePath);
    const QString& FilePath() const { return m_filePath; }

    void SetSaveChooser(SaveChooser chooser) { m_chooseFile = std::move(chooser); }
    void SetConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    /// \brief Appends a row and stores the table.
    void AddRun(RunRow row);
    const std::vector<RunRow>& Rows() const { return m_rows; }
    /// \brief What the window says under the table: skipped lines, a failed
    /// write, a run that could not be run again. Empty when all is well.
    QString Note() const;

    QTableWidget* Table() const { return m_pTable; }
    /// \brief The rows chosen in the table, in table order.
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);

    void DeleteSelected();
    void Clear();
    void SaveTsv();
    void RunSelectedAgain();
    void CompareSelected();
    /// \brief The comparison window; null until first opened.
    CRunsCompareDlg* Comparison() const { return m_pCompare.get(); }

private:
    void Store();
    void Fill();
    void UpdateButtons();
    void SetNote(const QString& note);

    QString m_filePath;
    RunAgain m_runAgain;
    SaveChooser m_chooseFile;
    Confirm m_confirm;
    QString m_lastFolder;
    std::vector<RunRow> m_rows;
    /// The file's lines that are no rows, written back by every change.
    std::vector<UnreadLine> m_unread;
    QTableWidget* m_pTable = nullptr;
    QLabel* m_pNote = nullptr;
    QPushButton* m_pCompareButton = nullptr;
    QPushButton* m_pRunAgain = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pClear = nullptr;
    QPushButton* m_pSave = nullptr;
    std::unique_ptr<CRunsCompareDlg> m_pCompare;
};

/// \brief The main window's way into the runs table: the "Runs…" entry (F3)
/// and the recording of every run as it ends.
class CRunsKeeper : public QObject
{
    Q_OBJECT

public:
    /// \p window gets the entry as an action; \p runView reads the run as the
    /// panels show it; \p runAgain starts a run of a row.
    CRunsKeeper(QWidget& window, std::function<RunView()> runView, CRunsWindow::RunAgain runAgain);
    ~CRunsKeeper() override;

    QAction* RunsAction() const { return m_pAction; }
    /// \brief Shows the runs window and brings it forward.
    void OpenRuns();
    CRunsWindow& Window() const { return *m_pWindow; }

    /// \brief Looks at the run: once it has ended (its threads too, so the
    /// time is final), its row is added, once per run. GUI thread; called at
    /// every change of the run's view.
    void OnRunViewChanged();

private:
    std::function<RunView()> m_runView;
    QAction* m_pAction = nullptr;
    std::unique_ptr<CRunsWindow> m_pWindow;
    /// The run in view has its row.
    bool m_bRecorded = false;
};
