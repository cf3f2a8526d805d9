// Takes the screenshots of the README from the real program on a real X
// display: the splash, then the main window in each of its four states (a
// completed run and an aborted one) and the abort's message box over it.
//
//     cmake --build --preset release --target make-screenshots
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/app/make-screenshots OUT [GENOME [COVERAGE [LONG_GENOME]]]
//
// The completed run is on GENOME (default: the bundled sample) to COVERAGE
// (default 5). The running and aborted shots come from a second run, on
// LONG_GENOME to the same coverage, aborted at 40% of it; without
// LONG_GENOME it is GENOME again with a target out of reach (the sample
// genome runs to 5X in well under a second). The program clicks its own Main
// Button; the file dialog is the one seam: it answers with the genome.

#include "SequencerDlg.h"

#include "ScreenGrab.h"
#include "SplashDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QDir g_out;

void Settle(int ms = 300)
{
    QTest::qWait(ms);
}

// What the X server shows of the window, as a user would see it.
void Shoot(QWidget* window, const QString& name)
{
    Settle();
    const QRect frame = window->frameGeometry();
    const QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    const QString path = g_out.filePath(name + ".png");
    if (!shot.save(path))
        std::fprintf(stderr, "make-screenshots: cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void SetText(CSequencerDlg& dlg, const char* control, const QString& text)
{
    qobject_cast<QLineEdit*>(dlg.Control(control))->setText(text);
}

void Click(CSequencerDlg& dlg)
{
    QTest::mouseClick(dlg.Control("IDC_MAIN_BUTTON"), Qt::LeftButton);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-screenshots OUTPUT_FOLDER [GENOME [COVERAGE]]\n");
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    const QString genome = argc > 2 ? QString::fromLocal8Bit(argv[2]) : GenomeFolder() + "/lambda_virus.fa";
    const QString coverage = argc > 3 ? QString::fromLocal8Bit(argv[3]) : "5";
    const QString longGenome = argc > 4 ? QString::fromLocal8Bit(argv[4]) : genome;
    const QString longCoverage = argc > 4 ? coverage : "100000";
    QString chosen = genome;

    {
        CSplashDlg splash;
        splash.show();
        Shoot(&splash, "splash");
    }

    CSequencerDlg dlg;
    dlg.SetFileChooser([&](QWidget*) { return std::optional<QString>(chosen); });
    dlg.move(40, 40);
    dlg.show();
    Shoot(&dlg, "state-0-no-genome");

    // A run that completes.
    SetText(dlg, "IDC_TARGET_COVERAGE", coverage);
    Click(dlg);
    Shoot(&dlg, "state-1-loaded");
    Click(dlg);
    WaitFor([&] { return dlg.State() == STATE_FINISHED; });
    Shoot(&dlg, "state-3-solved");
    Click(dlg);  // RESET

    // A run that is aborted on the way.
    chosen = longGenome;
    SetText(dlg, "IDC_TARGET_COVERAGE", longCoverage);
    Click(dlg);
    Click(dlg);
    WaitFor([&] { return dlg.Sequencer()->Coverage() >= std::min(2.0, dlg.Sequencer()->TargetCoverage() * 0.4); });
    Shoot(&dlg, "state-2-running");
    QTimer boxWatcher;
    boxWatcher.setInterval(50);
    QObject::connect(&boxWatcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                boxWatcher.stop();
                Shoot(&dlg, "abort-message");
                box->button(QMessageBox::Ok)->click();
            }
    });
    boxWatcher.start();
    Click(dlg);  // ABORT; returns once the box is closed and the threads have ended
    Shoot(&dlg, "state-3-aborted");
    return 0;
}
