// The keyboard: Ctrl+O loads, F1 shows how to use the program, and the Main
// Button shows clearly when it has the focus.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "ResultsMenu.h"

#include <QEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

namespace {

/// A frame drawn over a button while it has the keyboard focus: the style's
/// own focus mark on a picture button is hard to see. It takes no clicks.
class CFocusMark : public QWidget
{
public:
    explicit CFocusMark(QPushButton& button) : QWidget(&button), m_button(button)
    {
        setObjectName("FocusMark");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        button.installEventFilter(this);
        Follow();
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched == &m_button) {
            switch (pEvent->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::Resize:
            case QEvent::EnabledChange:
                Follow();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(pWatched, pEvent);
    }

    void paintEvent(QPaintEvent*) override
    {
        // Two pixels of black just inside the striped border of the face
        // picture, around its word: clear on every face colour.
        QPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QRect outer = rect().adjusted(kInset, kInset, -kInset, -kInset);
        const QRect inner = outer.adjusted(kWidth, kWidth, -kWidth, -kWidth);
        painter.drawRect(outer.left(), outer.top(), outer.width(), kWidth);
        painter.drawRect(outer.left(), inner.bottom() + 1, outer.width(), kWidth);
        painter.drawRect(outer.left(), inner.top(), kWidth, inner.height());
        painter.drawRect(inner.right() + 1, inner.top(), kWidth, inner.height());
    }

private:
    static constexpr int kInset = 10;
    static constexpr int kWidth = 2;

    void Follow()
    {
        setGeometry(m_button.rect());
        setVisible(m_button.hasFocus() && m_button.isEnabled());
        raise();
    }

    QPushButton& m_button;
};

}  // namespace

QString HowToUseText()
{
    return "Set the five parameters, then press LOAD GENOME and choose a genome file (or drop one on the window). "
           "Press SEQ. GENOME to start the run and watch the coverage grow until it reaches the target, or press "
           "ABORT to stop it. Press RESET to discard the run and start again.\n\n"
           "Keys:\n"
           "Ctrl+O\tload a genome (no genome loaded)\n"
           "Space\tpress the Main Button when it has the focus\n"
           "Enter\tthe same; in a parameter box, go to the next box\n"
           "Tab\tthe next control\n"
           "F1\tthis help\n"
           "F2\trun details: the run beside what theory expects\n"
           "F3\truns: every run kept, compared, saved, run again\n"
           "F4\tlook inside a region: the reads placed there, a read's story, why a base is what it is\n"
           "Escape\tclose Run Details; else quit (asks first with a genome loaded)\n\n"
           "Results (right-click the window, or Shift+F10, for this menu; the arrows and Enter choose):\n" +
           CResultsMenu::KeysText();
}

void CSequencerDlg::InstallShortcuts()
{
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, [this] {
        // Only where the Main Button would load.
        if (State() == STATE_NO_GENOME && !m_bBusy)
            OnMainButton();
    });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &CSequencerDlg::ShowHelpBox);
    new CFocusMark(*m_ui->IDC_MAIN_BUTTON);
}

void CSequencerDlg::ShowHelpBox()
{
    QMessageBox box(QMessageBox::NoIcon, "How to use", HowToUseText(), QMessageBox::Ok, this);
    box.setObjectName("HelpMessage");
    box.exec();
}
