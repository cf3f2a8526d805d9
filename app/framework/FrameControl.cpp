#include "FrameControl.h"

#include "GuiThread.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColor>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>

#include <utility>

namespace {
const QColor kEdgeShadow(160, 160, 160);
const QColor kEdgeLight(255, 255, 255);

// What assistive tools read of a frame control: a static text named by the
// control's accessible name (or, without one, by its text), whose value and
// description are the text it shows.
class CFrameControlAccessible : public QAccessibleWidget
{
public:
    explicit CFrameControlAccessible(CFrameControl* pControl) : QAccessibleWidget(pControl, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* pControl = static_cast<const CFrameControl*>(widget());
        switch (kind) {
        case QAccessible::Name:
            return pControl->accessibleName().isEmpty() ? pControl->ShownText() : pControl->accessibleName();
        case QAccessible::Value:
        case QAccessible::Description:
            return pControl->accessibleName().isEmpty() ? QString() : pControl->ShownText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* FrameControlAccessible(const QString& className, QObject* pObject)
{
    if (className == QLatin1String("CFrameControl") && pObject && pObject->isWidgetType())
        return new CFrameControlAccessible(static_cast<CFrameControl*>(pObject));
    return nullptr;
}
}  // namespace

CFrameControl::CFrameControl(QWidget* parent) : QWidget(parent), m_clientSize(size() - QSize(2, 2))
{
    static const bool bFactory = (QAccessible::installFactory(&FrameControlAccessible), true);
    (void)bFactory;
}

void CFrameControl::PresentText(const QString& text)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_text == text)
            return;
        m_text = text;
    }
    if (!m_textPending.exchange(true)) {
        RunOnGuiThread([self = std::weak_ptr<CFrameControl*>(m_self)] {
            if (const auto control = self.lock())
                (*control)->TakeUpText();
        });
    }
}

void CFrameControl::TakeUpText()
{
    m_textPending = false;
    QString text;
    {
        std::lock_guard lock(m_mutex);
        text = m_text;
    }
    if (text == m_shownText)
        return;
    m_shownText = std::move(text);
    QAccessibleEvent changed(this, accessibleName().isEmpty() ? QAccessible::NameChanged
                                                              : QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    if (m_bAnnounced) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

QSize CFrameControl::GetClientSize() const
{
    std::lock_guard lock(m_mutex);
    // A hidden widget gets its resize event only when shown: on its own
    // thread the geometry is read directly, so a drawing before the dialog
    // shows already has the right size. Workers read the size kept by the
    // last resize event (they start after the dialog is shown).
    if (QThread::currentThread() == thread()) m_clientSize = size() - QSize(2, 2);
    return m_laidOutClient.isEmpty() ? m_clientSize : m_laidOutClient;
}

QSize CFrameControl::GetPaintSize() const
{
    std::lock_guard lock(m_mutex);
    if (QThread::currentThread() == thread()) m_clientSize = size() - QSize(2, 2);
    return m_clientSize;
}

void CFrameControl::SetLaidOutSize(QSize outer)
{
    std::lock_guard lock(m_mutex);
    m_laidOutClient = outer.isEmpty() ? QSize() : outer - QSize(2, 2);
}

void CFrameControl::PresentImage(QImage image)
{
    QImage retired;
    {
        std::lock_guard lock(m_mutex);
        m_image.swap(image);
        // The replaced picture is freed outside the lock when this is its
        // only holder. When the last paint still holds it, only its count
        // drops here, under the lock: the GUI thread drops its own hold under
        // the lock too, so a picture the GUI thread read is freed after that
        // thread let go of it, never under its feet.
        if (image.isDetached())
            retired.swap(image);
        else
            image = QImage();
    }
    // One repaint request at a time: the flag is cleared on the GUI thread
    // before the repaint reads the picture, so a picture handed over after
    // that read always posts a request of its own.
    if (!m_repaintPending.exchange(true)) {
        RunOnGuiThread([self = std::weak_ptr<CFrameControl*>(m_self)] {
            if (const auto control = self.lock()) {
                (*control)->m_repaintPending = false;
                (*control)->update();
            }
        });
    }
}

QImage CFrameControl::LastImage() const
{
    std::lock_guard lock(m_mutex);
    return m_image.copy();
}

void CFrameControl::resizeEvent(QResizeEvent* event)
{
    std::lock_guard lock(m_mutex);
    m_clientSize = event->size() - QSize(2, 2);
}

void CFrameControl::paintEvent(QPaintEvent*)
{
    const int outerW = width();
    const int outerH = height();
    if (outerW < 2 || outerH < 2) return;
    QPainter painter(this);

    // The sunken edge: shadow above and to the left, light below and to the right.
    painter.fillRect(0, 0, outerW, 1, kEdgeShadow);
    painter.fillRect(0, 0, 1, outerH, kEdgeShadow);
    painter.fillRect(0, outerH - 1, outerW, 1, kEdgeLight);
    painter.fillRect(outerW - 1, 1, 1, outerH - 1, kEdgeLight);

    // The control's own black line along the client area's edge.
    const QRect client(1, 1, outerW - 2, outerH - 2);
    if (client.isEmpty()) return;
    painter.fillRect(client.left(), client.top(), client.width(), 1, Qt::black);
    painter.fillRect(client.left(), client.bottom(), client.width(), 1, Qt::black);
    painter.fillRect(client.left(), client.top(), 1, client.height(), Qt::black);
    painter.fillRect(client.right(), client.top(), 1, client.height(), Qt::black);

    // The picture's top-left (w - 2) x (h - 2) at client point (1, 1), never
    // over the black line even if the control was resized since it was drawn.
    QImage previous;  // let go of outside the lock
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_painted, m_image);  // shares the pixels: a reference, not a copy
    }
    const QRect inside = client.adjusted(1, 1, -1, -1);
    if (m_painted.isNull() || inside.isEmpty()) return;
    const QRect source(0, 0, m_painted.width() - 2, m_painted.height() - 2);
    painter.setClipRect(inside);
    painter.drawImage(inside.topLeft(), m_painted, source);
}
