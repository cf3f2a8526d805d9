// Takes the README's picture of the results menu: the main window after a
// completed run on the bundled sample, with the context menu open over its
// coverage chart.
//
//     cmake --build --preset release --target menu-screenshot
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/app/menu-screenshot OUT.png [GENOME]

#include "ResultsMenu.h"
#include "SequencerDlg.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: menu-screenshot OUT.png [GENOME]\n");
        return 2;
    }
    const QString genome = argc > 2 ? QString::fromLocal8Bit(argv[2]) : GenomeFolder() + "/lambda_virus.fa";
    CSequencerDlg dlg;
    dlg.SetFileChooser([&genome](QWidget*) { return std::optional<QString>(genome); });
    dlg.move(40, 40);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg))
        std::fprintf(stderr, "menu-screenshot: the window did not show\n");
    dlg.OnMainButton();  // LOAD GENOME
    dlg.OnMainButton();  // SEQ. GENOME
    while (dlg.State() != STATE_FINISHED)
        QTest::qWait(20);
    QTest::qWait(300);

    // The menu at a point on the chart, as a right-click there opens it.
    QWidget* pChart = dlg.Control("IDC_CHART");
    auto* pResults = dlg.findChild<CResultsMenu*>("ResultsMenu");
    QMenu* pMenu = pResults->Popup(pChart->mapToGlobal(QPoint(120, 60)));
    if (!QTest::qWaitForWindowExposed(pMenu))
        std::fprintf(stderr, "menu-screenshot: the menu did not show\n");
    QTest::qWait(300);

    const QRect window = dlg.frameGeometry().united(pMenu->geometry());
    const QPixmap shot = dlg.screen()->grabWindow(0, window.x(), window.y(), window.width(), window.height());
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "menu-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    pMenu->close();
    dlg.OnMainButton();  // RESET
    return 0;
}
