// Screenshots of the Run Details window and of the coverage chart with its
// expected depths, after a completed run, taken from the X server's screen;
// the details window's rows are printed too.
//
//     cmake --build --preset release --target run-details-screenshots
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/app/run-details-screenshots docs/screenshots data/ecoli_NC_008253.fa.gz
//
// Writes run-details.png (the details window, frame included) and
// chart-expected-depths.png (the chart with the expected curve): the
// dialog's default parameters, the generator seeded from the clock as the
// program does, so the figures differ a little from one run to the next.

#include "SequencerDlg.h"

#include "RunToEnd.h"
#include "ScreenGrab.h"

#include "RunDetailsDlg.h"
#include "RunTheory.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <functional>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: run-details-screenshots OUTPUT_FOLDER GENOME\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString genome = QString::fromLocal8Bit(argv[2]);

    CSequencerDlg dlg;
    if (!LoadAndRun(dlg, genome, "run-details-screenshots"))
        return 1;

    dlg.Theory().ExpectedDepthsAction()->trigger();
    dlg.Theory().OpenDetails();
    CRunDetailsDlg& details = *dlg.Theory().Details();
    // Beside the main window where the screen has room, else over its right side.
    const QRect screen = details.screen()->availableGeometry();
    details.move(qMin(dlg.frameGeometry().right() + 12, screen.right() - details.frameGeometry().width() - 8), 20);
    WaitFor([&] { return details.HasFinalScan(); });
    details.Refresh();
    QTest::qWait(500);

    for (const RunDetailsRow& row : details.Rows())
        std::printf("%-40s %16s %16s\n", qPrintable(row.label), qPrintable(row.observed), qPrintable(row.expected));
    bool bOk = SaveShot("run-details-screenshots", Grab(&details, true), out, "run-details.png");
    bOk &= SaveShot("run-details-screenshots", Grab(dlg.Control("IDC_CHART")), out, "chart-expected-depths.png");
    return bOk ? 0 : 1;
}
