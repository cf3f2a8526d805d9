// Screenshots of the coverage chart and the genome map as a person watching
// a run sees them: after the load, halfway to the target and at the end of a
// completed run, taken from the X server's screen.
//
//     cmake --build --preset release --target coverage-screenshots
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/app/coverage-screenshots docs GENOME
//
// Writes coverage-{loaded,mid-run,completed}.png (the chart above the map,
// cut from the window) and window-mid-run.png. The target is the dialog's
// default coverage, 5; the pictures in docs/ are of the 4.9 Mb E. coli genome.

#include "SequencerDlg.h"

#include "ScreenGrab.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// The chart with the map below it, as they stand in the window.
bool SavePanels(CSequencerDlg& dlg, const QDir& out, const QString& name)
{
    QTest::qWait(300);  // the ticker's next repaint has reached the screen
    const QPixmap chart = Grab(dlg.Control("IDC_CHART"));
    const QPixmap map = Grab(dlg.Control("IDC_GENOME_MAP"));
    QPixmap both(qMax(chart.width(), map.width()), chart.height() + 8 + map.height());
    both.fill(dlg.palette().window().color());
    QPainter painter(&both);
    painter.drawPixmap(0, 0, chart);
    painter.drawPixmap(0, chart.height() + 8, map);
    painter.end();
    return SaveShot("coverage-screenshots", both, out, name);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: coverage-screenshots OUTPUT_FOLDER GENOME\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString genome = QString::fromLocal8Bit(argv[2]);

    CSequencerDlg dlg;
    dlg.SetFileChooser([&](QWidget*) { return std::optional<QString>(genome); });
    dlg.move(20, 20);
    dlg.show();
    QTest::qWait(300);

    bool bOk = true;
    dlg.OnMainButton();  // LOAD GENOME
    WaitFor([&] { return dlg.State() == STATE_LOADED; });
    bOk &= SavePanels(dlg, out, "coverage-loaded.png");

    dlg.OnMainButton();  // SEQ. GENOME
    const double dHalf = 0.5 * dlg.Sequencer()->TargetCoverage();
    WaitFor([&] { return dlg.Sequencer()->Coverage() >= dHalf || dlg.State() == STATE_FINISHED; });
    bOk &= SavePanels(dlg, out, "coverage-mid-run.png");
    bOk &= SaveShot("coverage-screenshots", Grab(&dlg, true), out, "window-mid-run.png");

    WaitFor([&] { return dlg.State() == STATE_FINISHED; });
    bOk &= SavePanels(dlg, out, "coverage-completed.png");
    return bOk ? 0 : 1;
}
