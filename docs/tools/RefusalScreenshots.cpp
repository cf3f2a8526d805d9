// Screenshots of what the window refuses and keeps: a key size typed as
// "1.5" refused by name, a genome too large for the memory there is (a small
// figure set through SEQ_MEMORY_AVAILABLE), a runs table with damaged lines
// and a hand-edited seed after a change, the first paint of Compare, and
// the region window over an uncovered stretch, taken from the X server's
// screen.
//
//     cmake --build --preset release --target refusal-screenshots
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/app/refusal-screenshots docs/screenshots
//
// Writes key-size-typed.png, genome-too-large.png, runs-damaged.png,
// runs-seed-refused.png, runs-compare-first.png and region-uncovered.png.

#include "SequencerDlg.h"

#include "RunToEnd.h"
#include "ScreenGrab.h"

#include "LookInside.h"
#include "MemoryRules.h"
#include "RegionDlg.h"
#include "RunsTable.h"
#include "RunsWindow.h"
#include "Sequencer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>

namespace {

// The window and the message box over it, shot once the box shows, then
// closed with OK. False when no box came.
bool ShootRefusal(CSequencerDlg& dlg, const QDir& out, const QString& name)
{
    bool bShot = false;
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                watcher.stop();
                QTest::qWait(300);
                const QRect area = dlg.frameGeometry().united(box->frameGeometry());
                bShot = SaveShot("refusal-screenshots",
                                 dlg.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()), out,
                                 name);
                std::printf("  %s\n", qPrintable(box->text()));
                box->button(QMessageBox::Ok)->click();
                return;
            }
    });
    watcher.start();
    dlg.OnMainButton();  // LOAD GENOME
    QElapsedTimer waited;
    waited.start();
    WaitFor([&] { return (!watcher.isActive() && !dlg.IsLoading()) || waited.elapsed() > 60000; });
    if (!bShot)
        std::fprintf(stderr, "refusal-screenshots: no refusal for %s\n", qPrintable(name));
    return bShot;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: refusal-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString genome = GenomeFolder() + "/lambda_virus.fa";
    QTemporaryDir folder;
    bool bOk = true;

    {
        // "1.5" typed key by key: kept as typed, refused by name.
        CSequencerDlg dlg;
        dlg.SetFileChooser([&](QWidget*) { return std::optional<QString>(genome); });
        dlg.move(20, 20);
        dlg.show();
        QTest::qWait(300);
        auto* pKeySize = static_cast<QLineEdit*>(dlg.Control("IDC_KEY_SIZE"));
        pKeySize->setFocus();
        pKeySize->selectAll();
        QTest::keyClick(pKeySize, Qt::Key_Backspace);
        QTest::keyClicks(pKeySize, "1.5");
        bOk &= ShootRefusal(dlg, out, "key-size-typed.png");

        // E. coli beyond a small memory figure.
        pKeySize->setText("10");
        dlg.SetFileChooser([](QWidget*) { return std::optional<QString>(GenomeFolder() + "/ecoli_NC_008253.fa.gz"); });
        qputenv(kMemoryVariable, "20000000");
        bOk &= ShootRefusal(dlg, out, "genome-too-large.png");
        qunsetenv(kMemoryVariable);
    }

    {
        // Three runs at coverage 1, 3 and 5, then the table as a hand edit
        // left it: a cut line, a line of no JSON and a seed of -5.
        CSequencerDlg dlg;
        CRunsWindow& runs = dlg.Runs().Window();
        const QString path = folder.filePath("runs.jsonl");
        runs.SetFilePath(path);
        dlg.SetFileChooser([&](QWidget*) { return std::optional<QString>(genome); });
        dlg.move(20, 20);
        dlg.show();
        QTest::qWait(300);
        for (const char* pCoverage : {"1", "3", "5"}) {
            static_cast<QLineEdit*>(dlg.Control("IDC_TARGET_COVERAGE"))->setText(pCoverage);
            dlg.OnMainButton();  // LOAD GENOME
            WaitFor([&] { return !dlg.IsLoading(); });
            dlg.OnMainButton();  // SEQ. GENOME
            WaitFor([&] { return dlg.State() == STATE_FINISHED && dlg.CurrentView().bRunThreadsEnded; });
            QApplication::processEvents();
            dlg.OnMainButton();  // RESET
        }
        std::vector<RunRow> rows = runs.Rows();
        RunRow edited = rows[1];
        edited.nSeed = -5;
        {
            std::ofstream file(path.toStdString());
            file << RunJsonLine(rows[0]) << "\n" << RunJsonLine(rows[1]).substr(0, 150) << "\n<html>\n"
                 << RunJsonLine(edited) << "\n" << RunJsonLine(rows[2]) << "\n";
        }
        runs.SetFilePath(path);
        dlg.Runs().OpenRuns();
        runs.resize(1180, 300);
        runs.move(20, 20);
        QTest::qWait(500);
        bOk &= SaveShot("refusal-screenshots", Grab(&runs, true), out, "runs-damaged.png");
        runs.SelectRows({1});
        runs.RunSelectedAgain();
        QTest::qWait(500);
        bOk &= SaveShot("refusal-screenshots", Grab(&runs, true), out, "runs-seed-refused.png");

        // Compare as it first paints, nothing else asked of it.
        runs.SelectRows({0, 2});
        runs.CompareSelected();
        CRunsCompareDlg& compare = *runs.Comparison();
        compare.move(40, 340);
        QTest::qWait(500);
        bOk &= SaveShot("refusal-screenshots", Grab(&compare, true), out, "runs-compare-first.png");
        compare.hide();
        runs.hide();
    }

    {
        // The region window where a coverage-1 run's first gap past 5,000 begins.
        CSequencerDlg dlg;
        static_cast<QLineEdit*>(dlg.Control("IDC_TARGET_COVERAGE"))->setText("1");
        if (!LoadAndRun(dlg, genome, "refusal-screenshots"))
            return 1;
        WaitFor([&] { return dlg.CurrentView().bRunThreadsEnded; });
        const CSequencer& s = *dlg.Sequencer();
        int q = 5000;
        while (q < s.GenomeLength() && !(s.Depth(q - 1) > 0 && s.Depth(q) == 0))
            ++q;
        CLookInside* pLook = dlg.findChild<CLookInside*>(QStringLiteral("LookInside"));
        pLook->OpenRegion();
        CRegionDlg& region = *pLook->Region();
        region.move(40, 60);
        region.ShowRegion(std::max(0, q - 150), std::min(s.GenomeLength(), q + 250));
        WaitFor([&] { return !region.IsCollecting(); });
        QTest::qWait(500);
        bOk &= SaveShot("refusal-screenshots", Grab(&region, true), out, "region-uncovered.png");
    }
    return bOk ? 0 : 1;
}
