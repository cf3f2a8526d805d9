// Fitting the main window to the screen: drawn smaller as a whole, or on a
// very small screen scrolled at its natural size.

#include "ScreenFit.h"
#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "FrameControl.h"

#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Where a control's place in the template is kept once the window is zoomed.
const char* const kLaidOutGeometry = "laidOutGeometry";
const char* const kLaidOutIconSize = "laidOutIconSize";

int ZoomedEdge(int nEdge, double dZoom)
{
    return static_cast<int>(std::lround(nEdge * dZoom));
}

}  // namespace

double WindowZoom(const QSize& natural, const QSize& room)
{
    if (natural.width() <= room.width() && natural.height() <= room.height())
        return 1.0;
    if (natural.isEmpty())
        return 1.0;
    return std::max(0.0, std::min(static_cast<double>(room.width()) / natural.width(),
                                  static_cast<double>(room.height()) / natural.height()));
}

QRect ZoomedRect(const QRect& laidOut, double dZoom)
{
    const int nLeft = ZoomedEdge(laidOut.x(), dZoom);
    const int nTop = ZoomedEdge(laidOut.y(), dZoom);
    return {nLeft, nTop, ZoomedEdge(laidOut.x() + laidOut.width(), dZoom) - nLeft,
            ZoomedEdge(laidOut.y() + laidOut.height(), dZoom) - nTop};
}

void CSequencerDlg::FitToScreen(const QSize& available)
{
    // The frame the window system adds: known once the window was shown,
    // before that taken as a title bar.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size()
                                    : QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize room = available - frame;
    if (!m_pScrollArea) {
        const double dZoom = WindowZoom(m_naturalSize, room);
        if (dZoom >= kLeastWindowZoom) {
            ApplyZoom(dZoom);
            return;
        }
        ApplyZoom(1.0);
    }
    ShowInScrollArea(m_naturalSize, room);
}

void CSequencerDlg::ApplyZoom(double dZoom)
{
    if (dZoom == m_dZoom)
        return;
    m_dZoom = dZoom;
    const bool bNatural = dZoom == 1.0;
    for (QWidget* pChild : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pChild->isWindow())
            continue;  // the details window, menus, message boxes
        QVariant laidOut = pChild->property(kLaidOutGeometry);
        if (!laidOut.isValid()) {
            laidOut = pChild->geometry();
            pChild->setProperty(kLaidOutGeometry, laidOut);
        }
        const QRect place = laidOut.toRect();
        // A frame control's painter lays its picture out at the template's
        // size and draws it scaled: the chart, the map and every text keep
        // their proportions and stay sharp.
        if (auto* pFrame = qobject_cast<CFrameControl*>(pChild))
            pFrame->SetLaidOutSize(bNatural ? QSize() : place.size());
        pChild->setGeometry(ZoomedRect(place, dZoom));
    }
    // The inputs, their labels and the group titles follow the dialog's font.
    QFont font = DialogFont();
    font.setPixelSize(std::max(1, ZoomedEdge(font.pixelSize(), dZoom)));
    setFont(font);
    QPushButton* pButton = m_ui->IDC_MAIN_BUTTON;
    QVariant iconSize = pButton->property(kLaidOutIconSize);
    if (!iconSize.isValid()) {
        iconSize = pButton->iconSize();
        pButton->setProperty(kLaidOutIconSize, iconSize);
    }
    pButton->setIconSize(ZoomedRect(QRect(QPoint(0, 0), iconSize.toSize()), dZoom).size());
    setFixedSize(ZoomedRect(QRect(QPoint(0, 0), m_naturalSize), dZoom).size());
    OnPaint();
}

void CSequencerDlg::ShowInScrollArea(const QSize& natural, const QSize& room)
{
    if (!m_pScrollArea) {
        // The tab order runs across the controls as the template set it;
        // moving them to a new parent would append each to the chain.
        std::vector<QWidget*> tabOrder;
        for (QWidget* pWidget = nextInFocusChain(); pWidget && pWidget != this; pWidget = pWidget->nextInFocusChain())
            tabOrder.push_back(pWidget);
        // The control with the focus loses it when it moves: it gets it back.
        QWidget* const pFocus = focusWidget();
        m_pContent = new QWidget;
        m_pContent->setObjectName("DialogContent");
        m_pContent->setFixedSize(natural);
        for (QWidget* pChild : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (pChild->isWindow())
                continue;  // the details window, menus, message boxes
            const bool bShown = !pChild->isHidden();
            const QPoint place = pChild->pos();
            pChild->setParent(m_pContent);
            pChild->move(place);
            pChild->setVisible(bShown);
        }
        for (size_t i = 1; i < tabOrder.size(); ++i)
            QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
        m_pScrollArea = new QScrollArea;
        m_pScrollArea->setObjectName("DialogScrollArea");
        m_pScrollArea->setFrameShape(QFrame::NoFrame);
        // Tab goes from control to control as before, never to the area.
        m_pScrollArea->setFocusPolicy(Qt::NoFocus);
        m_pScrollArea->setWidgetResizable(false);
        m_pScrollArea->setWidget(m_pContent);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->addWidget(m_pScrollArea);
        if (pFocus)
            pFocus->setFocus();
    }
    // A scroll bar takes room across the other direction, which may then
    // need one too.
    const int nBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pScrollArea);
    bool bVertical = natural.height() > room.height();
    const bool bHorizontal = natural.width() + (bVertical ? nBar : 0) > room.width();
    bVertical = bVertical || (bHorizontal && natural.height() + nBar > room.height());
    const QSize fitted(std::min(natural.width() + (bVertical ? nBar : 0), room.width()),
                       std::min(natural.height() + (bHorizontal ? nBar : 0), room.height()));
    setFixedSize(fitted);
}
