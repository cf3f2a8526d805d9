#include "SequencerApp.h"

#include "SequencerDlg.h"
#include "SplashDlg.h"

#include <memory>

bool CSequencerApp::InitInstance()
{
    {
        // However it is closed, the main window follows.
        CSplashDlg splash;
        splash.exec();
    }
    auto pMainDlg = std::make_unique<CSequencerDlg>();
    pMainDlg->exec();
    return false;
}
