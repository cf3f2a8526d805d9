// Takes the screenshots of the window's comforts from the real program on a
// real X display: the status of a load in hand, the quit question and the
// F1 help box.
//
//     cmake --build --preset release --target comfort-screenshots
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/app/comfort-screenshots docs/screenshots
//
// With `--fit NAME [PANEL]` it takes instead the whole screen with the window
// fitted to it (less a PANEL-pixel taskbar strip at its bottom, drawn dark
// grey), after a run of the sample at target coverage 1: NAME.png. The
// README's pictures come from
// xvfb-run -a -s "-screen 0 1366x768x24" ... docs/screenshots --fit laptop-1366x768
// xvfb-run -a -s "-screen 0 1366x768x24" ... docs/screenshots --fit laptop-1366x768-taskbar 40
//
// The load is of the bundled 4.9 Mb E. coli genome with key size 14, which
// takes a few seconds. The program is driven through its own keys and
// button; the file dialog is the one seam: it answers with the genome.

#include "SequencerDlg.h"

#include "ScreenGrab.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QDir g_out;

// What the X server shows of the window and of the box over it, if any.
void Shoot(QWidget* window, QWidget* box, const QString& name)
{
    QTest::qWait(300);
    QRect area = window->frameGeometry();
    if (box)
        area = area.united(box->frameGeometry());
    const QPixmap shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = g_out.filePath(name + ".png");
    if (!shot.save(path))
        std::fprintf(stderr, "comfort-screenshots: cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// Shoots the first visible message box called \p objectName over the window,
// then answers it with \p answer.
void ShootBoxWhenShown(QWidget* window, const char* objectName, QMessageBox::StandardButton answer,
                       const QString& name)
{
    auto* watcher = new QTimer(window);
    watcher->setInterval(50);
    QObject::connect(watcher, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() && box->objectName() == objectName) {
                watcher->stop();
                watcher->deleteLater();
                Shoot(window, box, name);
                box->button(answer)->click();
                return;
            }
    });
    watcher->start();
}

// The window as the program shows it on the screen it has, less a taskbar
// of \p nPanel pixels: fitted, at the screen's top-left, after a run of the
// sample to target coverage 1. The whole screen is shot.
int ShootFitted(const QString& name, int nPanel)
{
    CSequencerDlg dlg;
    const QRect screen = dlg.screen()->geometry();
    dlg.FitToScreen(dlg.screen()->availableGeometry().size() - QSize(0, nPanel));
    dlg.SetFileChooser([](QWidget*) { return std::optional<QString>(GenomeFolder() + "/lambda_virus.fa"); });
    dlg.move(0, 0);
    dlg.show();
    // Active, so the Main Button's focus mark shows.
    dlg.activateWindow();
    if (!QTest::qWaitForWindowActive(&dlg))
        std::fprintf(stderr, "comfort-screenshots: the window did not become active\n");
    qobject_cast<QLineEdit*>(dlg.Control("IDC_TARGET_COVERAGE"))->setText("1");
    dlg.OnMainButton();  // LOAD GENOME
    dlg.OnMainButton();  // SEQ. GENOME
    WaitFor([&] { return dlg.CurrentView().bRunThreadsEnded; });
    QTest::qWait(300);
    QPixmap shot = dlg.screen()->grabWindow(0, screen.x(), screen.y(), screen.width(), screen.height());
    if (nPanel > 0) {
        QPainter painter(&shot);
        painter.fillRect(0, screen.height() - nPanel, screen.width(), nPanel, QColor(48, 48, 48));
    }
    const QString path = g_out.filePath(name + ".png");
    if (!shot.save(path)) {
        std::fprintf(stderr, "comfort-screenshots: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s (zoom %.3f%s)\n", qPrintable(path), dlg.Zoom(), dlg.ScrollArea() ? ", scrolled" : "");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: comfort-screenshots OUTPUT_FOLDER [--fit NAME [PANEL]]\n");
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    if (argc > 3 && QByteArray(argv[2]) == "--fit")
        return ShootFitted(QString::fromLocal8Bit(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);

    CSequencerDlg dlg;
    dlg.SetFileChooser([](QWidget*) { return std::optional<QString>(GenomeFolder() + "/ecoli_NC_008253.fa.gz"); });
    dlg.move(40, 40);
    dlg.show();
    // The keys are the window's shortcuts: they reach the active window.
    dlg.activateWindow();
    if (!QTest::qWaitForWindowActive(&dlg))
        std::fprintf(stderr, "comfort-screenshots: the window did not become active\n");
    QTest::qWait(300);

    // The help box.
    ShootBoxWhenShown(&dlg, "HelpMessage", QMessageBox::Ok, "help-box");
    QTest::keyClick(&dlg, Qt::Key_F1);

    // A load in hand, past its first half.
    qobject_cast<QLineEdit*>(dlg.Control("IDC_KEY_SIZE"))->setText("14");
    bool shot = false;
    QTimer loadWatcher;
    loadWatcher.setInterval(20);
    QObject::connect(&loadWatcher, &QTimer::timeout, [&] {
        if (!shot && dlg.IsLoading() && dlg.CurrentView().loadingPercent.value_or(0) >= 55) {
            shot = true;
            Shoot(&dlg, nullptr, "loading-genome");
        }
    });
    loadWatcher.start();
    QTest::mouseClick(dlg.Control("IDC_MAIN_BUTTON"), Qt::LeftButton);
    loadWatcher.stop();
    WaitFor([&] { return dlg.State() == STATE_LOADED; });

    // The quit question with the genome loaded; answered No, the window stays.
    ShootBoxWhenShown(&dlg, "QuitConfirmMessage", QMessageBox::No, "quit-confirmation");
    QTest::keyClick(dlg.Control("IDC_MAIN_BUTTON"), Qt::Key_Escape);
    return dlg.isVisible() ? 0 : 1;
}
