#include "SplashDlg.h"

#include "ui_IDD_SPLASH.h"

#include "SequencerDlg.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

CSplashDlg::CSplashDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::IDD_SPLASH>())
{
    m_ui->setupUi(this);
    setFont(DialogFont());
    // A modal frame without a title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setFixedSize(size());
    connect(m_ui->IDOK, &QPushButton::clicked, this, &QDialog::accept);
    m_ui->IDC_SPLASH_PICTURE->installEventFilter(this);
}

CSplashDlg::~CSplashDlg() = default;

bool CSplashDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->IDC_SPLASH_PICTURE && event->type() == QEvent::Paint) {
        // The frame draws itself first; the picture goes over it.
        watched->event(event);
        OnPaint();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CSplashDlg::OnPaint()
{
    // The picture is copied from the frame's top-left corner, loaded afresh
    // on every paint. It is a pixel or two smaller than the frame: what it
    // leaves at the right and bottom takes the colour of its own corner, so
    // no strip of the frame's light edge shows there.
    QWidget* picture = m_ui->IDC_SPLASH_PICTURE;
    const QImage bitmap(":/res/IDB_SPLASH.png");
    QPainter painter(picture);
    if (!bitmap.isNull())
        painter.fillRect(picture->rect(), bitmap.pixelColor(bitmap.width() - 1, bitmap.height() - 1));
    painter.drawImage(QPoint(0, 0), bitmap);
}
