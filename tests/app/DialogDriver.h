#pragma once

#include "Color.h"
#include "SequencerDlg.h"

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

/// The bundled sample genome and its number of bases, counted here on
/// their own (every A, C, G, T of either case outside the header line).
QString SampleGenomePath();
int SampleGenomeLength();

/// Runs the event loop until \p done holds; false when \p timeoutMs passes
/// first. A guard against a hang, not a measure of speed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 300000);

/// \brief Drives the main window as a user would: real clicks on the Main
/// Button, the file dialog replaced by a path chosen by the test, and every
/// message box closed with its OK button as soon as it shows, its text kept.
class CDialogDriver
{
public:
    CDialogDriver();
    ~CDialogDriver();

    CSequencerDlg& Dlg() { return *m_pDlg; }
    /// What the next file dialogs return; nothing means "cancelled".
    void SetNextFile(std::optional<QString> path) { m_nextFile = std::move(path); }
    /// Called with the dialog while the file dialog would be open.
    void OnFileDialog(std::function<void(CSequencerDlg&)> check) { m_onFileDialog = std::move(check); }
    int FileDialogCount() const { return m_fileDialogs; }

    /// A left click on the Main Button; returns when the click's handler has.
    void Click();
    /// Sets one input's text directly, as a paste or a drop would.
    void SetText(const char* control, const QString& text);
    /// Empties one input and types \p text into it, key by key.
    void Type(const char* control, const QString& text);
    void SetReadHasErrors(const QString& item);

    /// Clicks LOAD GENOME with \p path accepted and waits for the load.
    void Load(const QString& path);
    /// Waits for \p state; for STATE_FINISHED until the run's threads have
    /// ended as well, so that nothing on show changes any more.
    bool WaitForState(int state);

    QStringList MessageBoxTexts() const { return m_boxTexts; }
    /// How the quit question ("Quit and discard this run?") is answered,
    /// Yes unless set; the questions asked are kept apart from the boxes.
    void SetQuitAnswer(QMessageBox::StandardButton answer) { m_quitAnswer = answer; }
    int QuitQuestions() const { return m_quitQuestions; }
    QStringList QuitQuestionTexts() const { return m_quitTexts; }
    /// What a frame control shows inside its black frame.
    QImage Shown(const char* control) const;
    /// The Main Button's face as shown.
    QImage ButtonFace() const;
    bool InputsEnabled(bool enabled) const;

    /// Closes the window as the close box does, then destroys it.
    void CloseAndDestroy();

private:
    void CloseMessageBoxes();

    std::unique_ptr<CSequencerDlg> m_pDlg;
    std::optional<QString> m_nextFile;
    std::function<void(CSequencerDlg&)> m_onFileDialog;
    int m_fileDialogs = 0;
    QStringList m_boxTexts;
    QMessageBox::StandardButton m_quitAnswer = QMessageBox::Yes;
    int m_quitQuestions = 0;
    QStringList m_quitTexts;
    QTimer m_boxCloser;
};

/// What DrawPanelText would show in a panel of \p control's size.
QImage ExpectedPanel(const QWidget* control, const QString& text, int points, COLORREF fill, COLORREF textColour,
                     COLORREF frame, bool bold);

/// Equal pictures; otherwise says where they first differ.
::testing::AssertionResult SameImage(const QImage& actual, const QImage& expected);

/// A face from the program's resources, as the Main Button shows it.
QImage ResourceFace(int state);
