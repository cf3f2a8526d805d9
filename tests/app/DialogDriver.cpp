/*
 * Drives a live main window from tests and builds the pictures its panels are compared with.
 * Clicks and keys go through Qt's event handling, while a chooser callback and a repeating timer
 * stand in for the person who would pick a file or answer a box. Both work on the driver's own
 * members, so they depend on it outliving the window. Results arrive through the event loop, so a
 * test acts, waits with WaitUntil or WaitForState, and then reads texts or pictures.
 */
#include "DialogDriver.h"

#include "FrameControl.h"
#include "ImageTarget.h"
#include "PanelText.h"
#include "StateColours.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

QString SampleGenomePath()
{
    return QString::fromUtf8(SEQ_DATA_DIR) + "/lambda_virus.fa";
}

int SampleGenomeLength()
{
    QFile file(SampleGenomePath());
    // -1 cannot equal a real length, so an unreadable file shows up in the comparison.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int bases = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith('>'))
            continue;
        // Line ends and other letters add nothing: "ACGN" and its newline count 3.
        for (char c : line)
            bases += QByteArray("ACGTacgt").contains(c) ? 1 : 0;
    }
    return bases;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // qWait runs the event loop, so timers, repaints and calls queued from other threads get
        // through between two tests.
        QTest::qWait(5);
    }
    return true;
}

CDialogDriver::CDialogDriver() : m_pDlg(std::make_unique<CSequencerDlg>())
{
    // The hook runs before m_nextFile is read, so it can still change this dialog's answer. The
    // path is kept afterwards, and later dialogs return it again.
    m_pDlg->SetFileChooser([this](QWidget*) {
        ++m_fileDialogs;
        if (m_onFileDialog)
            m_onFileDialog(*m_pDlg);
        return m_nextFile;
    });
    m_boxCloser.setInterval(10);
    // A box that blocks in its own event loop still lets this timer fire, so the click that opened
    // it can return.
    QObject::connect(&m_boxCloser, &QTimer::timeout, [this] { CloseMessageBoxes(); });
    m_boxCloser.start();
    m_pDlg->show();
}

CDialogDriver::~CDialogDriver()
{
    // m_pDlg is declared first and would be destroyed last; resetting it here ends the window
    // while the members used by the callbacks still exist.
    m_pDlg.reset();
}

void CDialogDriver::CloseMessageBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible())
            continue;
        if (box->objectName() == "QuitConfirmMessage") {
            ++m_quitQuestions;
            // The text is taken before the click, which may end the box.
            m_quitTexts << box->text();
            box->button(m_quitAnswer)->click();
            continue;
        }
        m_boxTexts << box->text();
        box->button(QMessageBox::Ok)->click();
    }
}

void CDialogDriver::Click()
{
    QTest::mouseClick(m_pDlg->Control("IDC_MAIN_BUTTON"), Qt::LeftButton);
}

void CDialogDriver::SetText(const char* control, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(m_pDlg->Control(control));
    ASSERT_NE(edit, nullptr) << control;
    edit->setText(text);
}

void CDialogDriver::Type(const char* control, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(m_pDlg->Control(control));
    ASSERT_NE(edit, nullptr) << control;
    edit->setFocus();
    // Select all, then delete: otherwise the keys would add to the old text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_TRUE(edit->text().isEmpty()) << control;
    QTest::keyClicks(edit, text);
}

void CDialogDriver::SetReadHasErrors(const QString& item)
{
    auto* combo = qobject_cast<QComboBox*>(m_pDlg->Control("IDC_READ_HAS_ERRORS"));
    ASSERT_NE(combo, nullptr);
    // findText gives -1 for an unknown item, which leaves the combo box with no selection.
    combo->setCurrentIndex(combo->findText(item));
}

void CDialogDriver::Load(const QString& path)
{
    SetNextFile(path);
    Click();
}

bool CDialogDriver::WaitForState(int state)
{
    // A finished run is waited for until its threads have ended too: the
    // ticker's last tick may come after the state changed.
    return WaitUntil([&] {
        return m_pDlg->State() == state && (state != STATE_FINISHED || m_pDlg->CurrentView().bRunThreadsEnded);
    });
}

QImage CDialogDriver::ButtonFace() const
{
    auto* button = qobject_cast<QPushButton*>(m_pDlg->Control("IDC_MAIN_BUTTON"));
    // Same pixel format as ResourceFace, so SameImage can compare the two.
    return button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_RGB32);
}

::testing::AssertionResult SameImage(const QImage& actual, const QImage& expected)
{
    if (actual.isNull() || expected.isNull())
        return ::testing::AssertionFailure() << (actual.isNull() ? "actual" : "expected") << " picture is empty";
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes " << actual.width() << "x" << actual.height() << " and "
                                             << expected.width() << "x" << expected.height();
    // Rows run from the top and each from the left, so the reported pixel is the topmost
    // difference, leftmost in its row.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y << "): " << std::hex << actual.pixel(x, y)
                       << " instead of " << expected.pixel(x, y);
    return ::testing::AssertionSuccess();
}

QImage ResourceFace(int state)
{
    return QImage(QString(":/res/%1.png").arg(kButtonFaceNames.at(static_cast<std::size_t>(state))))
        .convertToFormat(QImage::Format_RGB32);
}

bool CDialogDriver::InputsEnabled(bool enabled) const
{
    // One input in the other state is enough for false, so a mixed set gives false for both
    // arguments.
    for (const char* name :
         {"IDC_ERROR_RATE", "IDC_KEY_SIZE", "IDC_TARGET_COVERAGE", "IDC_READ_SIZE", "IDC_READ_HAS_ERRORS"})
        if (m_pDlg->Control(name)->isEnabled() != enabled)
            return false;
    return true;
}

void CDialogDriver::CloseAndDestroy()
{
    m_pDlg->close();
    // Destroys the window even if close() was refused; Dlg() must not be used after this.
    m_pDlg.reset();
}

QImage CDialogDriver::Shown(const char* control) const
{
    const auto* frame = qobject_cast<const CFrameControl*>(m_pDlg->Control(control));
    // A control of another kind gives a null picture, which SameImage reports as empty.
    return frame ? VisibleArea(frame->LastImage()) : QImage();
}

QImage ExpectedPanel(const QWidget* control, const QString& text, int points, COLORREF fill, COLORREF textColour,
                     COLORREF frame, bool bold)
{
    const auto* frameControl = qobject_cast<const CFrameControl*>(control);
    if (!frameControl)
        return QImage();
    CImageTarget target(frameControl->GetClientSize());
    DrawPanelText(target, text, points, fill, textColour, frame, bold, 1);
    return target.Shown();
}
