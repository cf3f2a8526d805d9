// Screenshots of the runs table and of the comparison of runs, after a
// short lesson in the window: the same genome at target coverage 1, 3, 5
// and 10, then error rate 0.1 at coverage 5, taken from the X server's screen.
//
//     cmake --build --preset release --target runs-screenshots
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/app/runs-screenshots docs/screenshots data/lambda_virus.fa
//
// Writes runs-table.png and runs-compare.png. The table is kept in a
// temporary file, never in the user's data folder; the generator is seeded
// from the clock as the program does, so the figures differ a little from
// one run to the next.

#include "SequencerDlg.h"

#include "ScreenGrab.h"

#include "RunsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: runs-screenshots OUTPUT_FOLDER GENOME\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString genome = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir folder;

    CSequencerDlg dlg;
    dlg.SetFileChooser([&](QWidget*) { return std::optional<QString>(genome); });
    CRunsWindow& runs = dlg.Runs().Window();
    runs.SetFilePath(folder.filePath("runs.jsonl"));
    dlg.move(20, 20);
    dlg.show();
    QTest::qWait(300);

    const auto input = [&](const char* pName) { return static_cast<QLineEdit*>(dlg.Control(pName)); };
    const std::pair<const char*, const char*> lesson[] = {{"0.30", "1"}, {"0.30", "3"}, {"0.30", "5"},
                                                         {"0.30", "10"}, {"0.10", "5"}};
    for (const auto& [pErrorRate, pCoverage] : lesson) {
        input("IDC_ERROR_RATE")->setText(pErrorRate);
        input("IDC_TARGET_COVERAGE")->setText(pCoverage);
        dlg.OnMainButton();  // LOAD GENOME
        WaitFor([&] { return !dlg.IsLoading(); });
        if (dlg.State() != STATE_LOADED) {
            std::fprintf(stderr, "runs-screenshots: %s was not loaded\n", qPrintable(genome));
            return 1;
        }
        dlg.OnMainButton();  // SEQ. GENOME
        WaitFor([&] { return dlg.State() == STATE_FINISHED && dlg.CurrentView().bRunThreadsEnded; });
        QApplication::processEvents();
        dlg.OnMainButton();  // RESET
    }

    dlg.Runs().OpenRuns();
    runs.resize(1180, 300);
    runs.move(20, 20);
    runs.SelectRows({0, 1, 2, 3});
    QTest::qWait(500);
    bool bOk = SaveShot("runs-screenshots", Grab(&runs, true), out, "runs-table.png");

    runs.CompareSelected();
    CRunsCompareDlg& compare = *runs.Comparison();
    compare.resize(760, 600);
    compare.move(40, 340);
    compare.ExpectedBox()->setChecked(true);
    QTest::qWait(500);
    bOk &= SaveShot("runs-screenshots", Grab(&compare, true), out, "runs-compare.png");
    return bOk ? 0 : 1;
}
