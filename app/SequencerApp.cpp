#include "SequencerApp.h"

#include "QuitSignals.h"
#include "SequencerDlg.h"
#include "SplashDlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <memory>

bool CSequencerApp::InitInstance()
{
    {
        // However it is closed, the main window follows.
        CSplashDlg splash;
        splash.exec();
    }
    auto pMainDlg = std::make_unique<CSequencerDlg>();
    // Ctrl-C, SIGTERM or a hang-up end the window as its close does, the
    // save in hand given up.
    InstallQuitSignals(*pMainDlg);
    // On a screen smaller than the window (a 1366 x 768 laptop) the dialog
    // shows at its natural size in a scroll area.
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        pMainDlg->FitToScreen(pScreen->availableGeometry().size());
    if (!m_startGenome.isEmpty()) {
        // Loaded as LOAD GENOME with that file would, once the window shows:
        // refusals are told as usual.
        QTimer::singleShot(0, pMainDlg.get(), [pDlg = pMainDlg.get(), path = m_startGenome] { pDlg->OpenGenome(path); });
    }
    pMainDlg->exec();
    return false;
}
