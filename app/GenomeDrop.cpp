// A genome file dropped on the main window loads it, as LOAD GENOME with
// that file chosen would.

#include "SequencerDlg.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

// The one local file a drag carries; empty for anything else.
QString DroppedFile(const QMimeData* pData)
{
    if (!pData || !pData->hasUrls() || pData->urls().size() != 1 || !pData->urls().first().isLocalFile())
        return QString();
    return pData->urls().first().toLocalFile();
}

}  // namespace

void CSequencerDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (State() == STATE_NO_GENOME && !m_bBusy && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CSequencerDlg::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The load waits in an event loop of its own: it starts once the drop
    // has been handed back to the system.
    QTimer::singleShot(0, this, [this, path] { OpenGenome(path); });
}
