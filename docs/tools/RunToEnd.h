#pragma once
// What the screenshot tools that need an ended run share: the main window
// shown, \p genome loaded through its own Main Button and run to the end.

#include "SequencerDlg.h"

#include "ScreenGrab.h"

#include <cstdio>

// False, saying so on stderr (naming \p pTool), when the genome is refused.
inline bool LoadAndRun(CSequencerDlg& dlg, const QString& genome, const char* pTool)
{
    dlg.SetFileChooser([genome](QWidget*) { return std::optional<QString>(genome); });
    dlg.move(20, 20);
    dlg.show();
    QTest::qWait(300);
    dlg.OnMainButton();  // LOAD GENOME
    WaitFor([&] { return !dlg.IsLoading(); });
    if (dlg.State() != STATE_LOADED) {
        std::fprintf(stderr, "%s: %s was not loaded\n", pTool, qPrintable(genome));
        return false;
    }
    dlg.OnMainButton();  // SEQ. GENOME
    WaitFor([&] { return dlg.State() == STATE_FINISHED; });
    return true;
}
