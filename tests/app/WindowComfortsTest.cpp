// What a desktop user expects of the main window beyond its four states:
// parameters checked before the file dialog, a visible load that a close
// gives up, the quit question, drag and drop, a start argument, Ctrl+O, F1
// and the file dialog's filters.

#include "Canvas.h"
#include "DialogDriver.h"
#include "FrameControl.h"
#include "GenomeFiles.h"
#include "MemoryRules.h"
#include "PanelTexts.h"
#include "RunProgress.h"
#include "ScreenFit.h"
#include "StateColours.h"
#include "RunTheory.h"
#include "SequencerApp.h"
#include "SplashDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

namespace {

QString EcoliPath()
{
    return QString::fromUtf8(SEQ_DATA_DIR) + "/ecoli_NC_008253.fa.gz";
}

// Window shortcuts reach only the active window.
void Activate(CSequencerDlg& dlg)
{
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
}

bool MainButtonEnabled(CSequencerDlg& dlg)
{
    return dlg.Control("IDC_MAIN_BUTTON")->isEnabled();
}

// ---- Parameters that need no genome are refused before the file dialog. ----

struct EarlyRefusalCase
{
    const char* name;
    const char* control;
    const char* text;
    const char* refusal;
};

class EarlyRefusalTest : public ::testing::TestWithParam<EarlyRefusalCase>
{
};

TEST_P(EarlyRefusalTest, RefusedBeforeAnyFileIsChosen)
{
    const EarlyRefusalCase& c = GetParam();
    CDialogDriver driver;
    driver.SetText(c.control, c.text);
    driver.Load(SampleGenomePath());

    EXPECT_EQ(driver.FileDialogCount(), 0);
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1);
    // No genome was asked for: the parameters were.
    EXPECT_EQ(driver.MessageBoxTexts().front(), QString("The parameters were not accepted: %1").arg(c.refusal));
    EXPECT_EQ(driver.Dlg().State(), STATE_NO_GENOME);
    // The focus is in the box the message names, its text selected, so a
    // typed key replaces it.
    auto* pBox = qobject_cast<QLineEdit*>(driver.Dlg().Control(c.control));
    ASSERT_EQ(driver.Dlg().focusWidget(), pBox);
    EXPECT_EQ(pBox->selectedText(), pBox->text());
    Activate(driver.Dlg());
    QTest::keyClicks(QApplication::focusWidget(), "12");
    EXPECT_EQ(pBox->text(), "12");
    EXPECT_EQ(driver.Dlg().FileName(), nullptr);
    EXPECT_TRUE(driver.InputsEnabled(true));
    EXPECT_TRUE(MainButtonEnabled(driver.Dlg()));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EarlyRefusalTest,
    ::testing::Values(
        EarlyRefusalCase{"KeySize", "IDC_KEY_SIZE", "16", "key size 16 is outside the allowed range 1..15"},
        EarlyRefusalCase{"ErrorRate", "IDC_ERROR_RATE", "-0.5", "error rate -0.5 is outside the allowed range 0..1"},
        EarlyRefusalCase{"ErrorRateNotANumber", "IDC_ERROR_RATE", "abc", "error rate 'abc' is not a number"},
        EarlyRefusalCase{"ReadNotAboveKey", "IDC_READ_SIZE", "10",
                         "read size 10 is not above the key size 10; the allowed range is 11 up to the genome "
                         "length"},
        EarlyRefusalCase{"TargetPastTheIntRange", "IDC_TARGET_COVERAGE", "9999999999",
                         "target coverage 9999999999 is outside the allowed range 0..2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GenomeRefusalTest, ReadLongerThanTheGenomeNamesBoth)
{
    CDialogDriver driver;
    driver.SetText("IDC_READ_SIZE", QString::number(SampleGenomeLength() + 1));
    driver.Load(SampleGenomePath());
    EXPECT_EQ(driver.FileDialogCount(), 1);
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1);
    const QString expected = QString("the genome (%1 bases) is shorter than one read (%2)")
                                 .arg(SampleGenomeLength())
                                 .arg(SampleGenomeLength() + 1);
    EXPECT_EQ(driver.MessageBoxTexts().front(), "The genome was not loaded: " + expected);
    EXPECT_EQ(driver.Dlg().State(), STATE_NO_GENOME);
    // The read size is what the user can mend.
    auto* pBox = qobject_cast<QLineEdit*>(driver.Dlg().Control("IDC_READ_SIZE"));
    EXPECT_EQ(driver.Dlg().focusWidget(), pBox);
    EXPECT_EQ(pBox->selectedText(), pBox->text());
}

TEST(GenomeRefusalTest, UnreadableFileLeavesTheFocusOnTheMainButton)
{
    CDialogDriver driver;
    driver.Load(QString::fromUtf8(SEQ_DATA_DIR) + "/no such genome.fa");
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1);
    EXPECT_TRUE(driver.MessageBoxTexts().front().startsWith("The genome was not loaded: "));
    // No box to mend: Enter or Space chooses another file.
    EXPECT_EQ(driver.Dlg().focusWidget(), driver.Dlg().Control("IDC_MAIN_BUTTON"));
}

// ---- A genome too large for the memory there is is refused at its load. ----

struct MemoryCase
{
    const char* name;
    const char* pAvailable;  // the memory a load may take, set for the test
    const char* pKeySize;
    const char* pRefusal;    // after the file's name; empty when the genome loads
};

class MemoryBoundTest : public ::testing::TestWithParam<MemoryCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath("big.fa");
        ASSERT_TRUE(WriteRandomGenome(QFile::encodeName(m_path).toStdString(), 2000000));
    }
    void TearDown() override { qunsetenv(kMemoryVariable); }

    QTemporaryDir m_folder;
    QString m_path;
};

TEST_P(MemoryBoundTest, WeighsTheGenomeAtTheKeySizeAgainstTheMemory)
{
    const MemoryCase& c = GetParam();
    qputenv(kMemoryVariable, c.pAvailable);
    CDialogDriver driver;
    driver.SetText("IDC_KEY_SIZE", c.pKeySize);
    driver.Load(m_path);
    if (std::string(c.pRefusal).empty()) {
        EXPECT_TRUE(driver.MessageBoxTexts().isEmpty()) << driver.MessageBoxTexts().join("; ").toStdString();
        EXPECT_EQ(driver.Dlg().State(), STATE_LOADED);
        return;
    }
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1);
    EXPECT_EQ(driver.MessageBoxTexts().front().toStdString(),
              "The genome was not loaded: genome file '" + m_path.toStdString() + "' " + c.pRefusal);
    EXPECT_EQ(driver.Dlg().State(), STATE_NO_GENOME);
    EXPECT_EQ(driver.Dlg().Sequencer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, MemoryBoundTest,
    ::testing::Values(
        MemoryCase{"TenMegabytes", "10000000", "10",
                   "holds more than 645130 bases, more than the memory holds (key size 10: up to 2033339 bases by the "
                   "file's size, needing about 24 MiB for the genome, index and counts; 10 MiB available)"},
        MemoryCase{"JustTooLittleAtKeySize10", "24000000", "10",
                   "holds more than 1932262 bases, more than the memory holds (key size 10: up to 2033339 bases by "
                   "the file's size, needing about 24 MiB for the genome, index and counts; 23 MiB available)"},
        // A smaller key's table leaves room for the same genome.
        MemoryCase{"EnoughAtKeySize8", "24000000", "8", ""},
        MemoryCase{"Plenty", "100000000", "10", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A run that can never finish says so. ----

TEST(NeverFinishingRunTest, StatusWarnsWhileHardlyAReadMaps)
{
    // Nine errors in ten bases, in the reads as well: no key matches the
    // scaffold, no read is placed, and the coverage never grows.
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.SetText("IDC_ERROR_RATE", "0.9");
    driver.SetReadHasErrors("Yes");
    driver.Load(SampleGenomePath());
    ASSERT_EQ(dlg.State(), STATE_LOADED);
    driver.Click();
    ASSERT_EQ(dlg.State(), STATE_RUNNING);
    const PanelColours& c = kStateColours.at(STATE_RUNNING);
    const QImage running =
        ExpectedPanel(dlg.Control("IDC_STATUS"), StatusText(STATE_RUNNING, false, 0), 16, c.fill, c.text, c.frame, true);
    const QImage warning =
        ExpectedPanel(dlg.Control("IDC_STATUS"), NeverFinishingStatusText(), 16, c.fill, c.text, c.frame, true);
    // The warning fits the status line whole.
    const QFontMetrics metrics(CreatePointFont(CPointFont{16, true, 0}));
    EXPECT_LT(metrics.horizontalAdvance(NeverFinishingStatusText()), dlg.Control("IDC_STATUS")->width() - 4);
    ASSERT_TRUE(WaitUntil([&] { return dlg.Sequencer()->ReadsRead() >= kEarlyReads; }));
    ASSERT_TRUE(WaitUntil([&] { return SameImage(driver.Shown("IDC_STATUS"), warning); }));
    EXPECT_EQ(dlg.Sequencer()->ReadsMapped(), 0);
    EXPECT_EQ(dlg.State(), STATE_RUNNING);
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty()) << "a warning in the panel, not a box";
    // ABORT ends it as any run; the warning goes with the running state.
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    EXPECT_FALSE(SameImage(driver.Shown("IDC_STATUS"), warning));
    EXPECT_FALSE(SameImage(driver.Shown("IDC_STATUS"), running));
}

// ---- A load shows itself, and a close gives it up. ----

TEST(LoadingTest, StatusShowsTheShareDoneAndTheButtonIsDisabled)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.SetText("IDC_KEY_SIZE", "13");
    int samples = 0;
    bool buttonDisabled = true;
    bool inputsDisabled = true;
    QImage status;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!dlg.IsLoading())
            return;
        ++samples;
        buttonDisabled = buttonDisabled && !MainButtonEnabled(dlg);
        inputsDisabled = inputsDisabled && driver.InputsEnabled(false);
        status = driver.Shown("IDC_STATUS");
    });
    watcher.start();
    driver.Load(EcoliPath());
    watcher.stop();

    ASSERT_EQ(dlg.State(), STATE_LOADED);
    ASSERT_GT(samples, 0) << "the load ended before it was seen";
    EXPECT_TRUE(buttonDisabled);
    EXPECT_TRUE(inputsDisabled);
    EXPECT_TRUE(MainButtonEnabled(dlg));
    // The last status seen is "Loading Genome… N%" for some share N, in the
    // colours of state 0.
    const PanelColours& c = kStateColours.at(STATE_NO_GENOME);
    bool matched = false;
    for (int percent = 0; percent <= 100 && !matched; ++percent)
        matched = SameImage(status, ExpectedPanel(dlg.Control("IDC_STATUS"), LoadingStatusText(percent), 16, c.fill,
                                                  c.text, c.frame, true));
    EXPECT_TRUE(matched);
    EXPECT_EQ(LoadingStatusText(42), QString::fromUtf8("Loading Genome\u2026 42%"));
}

TEST(LoadingTest, ClosingDuringALoadGivesItUp)
{
    // Key size 15 on E. coli: seconds of index building, given up at the
    // close instead of being finished first.
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.SetText("IDC_KEY_SIZE", "15");
    driver.SetText("IDC_READ_SIZE", "500");
    bool closed = false;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (dlg.IsLoading() && !closed) {
            closed = true;
            dlg.close();
        }
    });
    closer.start();
    driver.Load(EcoliPath());
    closer.stop();

    ASSERT_TRUE(closed);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.State(), STATE_NO_GENOME);
    EXPECT_EQ(dlg.Sequencer(), nullptr);
    EXPECT_FALSE(dlg.IsLoading());
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty());
    EXPECT_EQ(driver.QuitQuestions(), 0);
}

// ---- One key never discards a loaded genome. ----

struct QuitCase
{
    const char* name;
    bool bEscape;  // else the close box
    QMessageBox::StandardButton answer;
};

class QuitQuestionTest : public ::testing::TestWithParam<QuitCase>
{
};

TEST_P(QuitQuestionTest, AskedWithAGenomeLoaded)
{
    const QuitCase& c = GetParam();
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.Load(SampleGenomePath());
    ASSERT_EQ(dlg.State(), STATE_LOADED);
    driver.SetQuitAnswer(c.answer);
    if (c.bEscape)
        QTest::keyClick(dlg.Control("IDC_MAIN_BUTTON"), Qt::Key_Escape);
    else
        dlg.close();

    EXPECT_EQ(driver.QuitQuestions(), 1);
    const bool bQuit = c.answer == QMessageBox::Yes;
    EXPECT_EQ(dlg.isVisible(), !bQuit);
    EXPECT_EQ(dlg.State(), STATE_LOADED);
    EXPECT_NE(dlg.Sequencer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitQuestionTest,
                         ::testing::Values(QuitCase{"EscapeYes", true, QMessageBox::Yes},
                                           QuitCase{"EscapeNo", true, QMessageBox::No},
                                           QuitCase{"CloseBoxYes", false, QMessageBox::Yes},
                                           QuitCase{"CloseBoxNo", false, QMessageBox::No}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuitQuestionTest, AskedAfterAFinishedRun)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.SetText("IDC_TARGET_COVERAGE", "1");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    driver.SetQuitAnswer(QMessageBox::No);
    QTest::keyClick(dlg.Control("IDC_MAIN_BUTTON"), Qt::Key_Escape);
    EXPECT_EQ(driver.QuitQuestions(), 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.IsSolved());
}

// ---- Drag and drop. ----

std::unique_ptr<QMimeData> FileDrag(const QString& path)
{
    auto pData = std::make_unique<QMimeData>();
    pData->setUrls({QUrl::fromLocalFile(path)});
    return pData;
}

bool DragAccepted(CSequencerDlg& dlg, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &enter);
    return enter.isAccepted();
}

TEST(GenomeDropTest, DroppedFileLoadsAsLoadGenomeWould)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    const std::unique_ptr<QMimeData> pData = FileDrag(SampleGenomePath());
    ASSERT_TRUE(DragAccepted(dlg, *pData));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &drop);
    ASSERT_TRUE(driver.WaitForState(STATE_LOADED));
    EXPECT_EQ(*dlg.FileName(), SampleGenomePath());
    EXPECT_EQ(driver.FileDialogCount(), 0);
    EXPECT_TRUE(driver.InputsEnabled(false));

    // With a genome loaded a drop is not taken.
    EXPECT_FALSE(DragAccepted(dlg, *pData));
}

TEST(GenomeDropTest, DroppedFileWithABadParameterIsRefusedAsUsual)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.SetText("IDC_KEY_SIZE", "0");
    const std::unique_ptr<QMimeData> pData = FileDrag(SampleGenomePath());
    ASSERT_TRUE(DragAccepted(dlg, *pData));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &drop);
    ASSERT_TRUE(WaitUntil([&] { return !driver.MessageBoxTexts().isEmpty(); }, 20000));
    EXPECT_TRUE(driver.MessageBoxTexts().front().contains("key size 0"));
    EXPECT_EQ(dlg.State(), STATE_NO_GENOME);
}

// ---- A genome named at the start. ----

TEST(StartArgumentTest, MainWindowStartsWithTheGenomeLoaded)
{
    int state = -1;
    QString fileName;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* splash = qobject_cast<CSplashDlg*>(modal)) {
            QTest::keyClick(splash, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The quit question, or a refusal the test then fails on.
            QAbstractButton* answer = box->button(QMessageBox::Yes);
            (answer ? answer : box->button(QMessageBox::Ok))->click();
        } else if (auto* dlg = qobject_cast<CSequencerDlg*>(modal); dlg && dlg->State() == STATE_LOADED) {
            state = dlg->State();
            fileName = *dlg->FileName();
            // Posted: the quit question it brings is answered by this timer.
            QTimer::singleShot(0, dlg, [dlg] { QTest::keyClick(dlg, Qt::Key_Escape); });
        }
    });
    user.start();
    CSequencerApp app;
    app.SetStartGenome(SampleGenomePath());
    app.InitInstance();
    EXPECT_EQ(state, STATE_LOADED);
    EXPECT_EQ(fileName, SampleGenomePath());
}

// ---- Keys. ----

TEST(KeyboardTest, CtrlOLoadsOnlyWithNoGenome)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    Activate(dlg);
    driver.SetNextFile(SampleGenomePath());
    QTest::keyClick(&dlg, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(driver.FileDialogCount(), 1);
    ASSERT_EQ(dlg.State(), STATE_LOADED);
    QTest::keyClick(&dlg, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(driver.FileDialogCount(), 1);
    EXPECT_EQ(dlg.State(), STATE_LOADED);
}

TEST(KeyboardTest, F1ShowsHowToUse)
{
    CDialogDriver driver;
    Activate(driver.Dlg());
    QTest::keyClick(&driver.Dlg(), Qt::Key_F1);
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1);
    EXPECT_EQ(driver.MessageBoxTexts().front(), HowToUseText());
    EXPECT_TRUE(HowToUseText().contains("Ctrl+O"));
    EXPECT_TRUE(HowToUseText().contains("F1"));
    EXPECT_EQ(driver.Dlg().State(), STATE_NO_GENOME);
}

// ---- The file dialog. ----

TEST(FileDialogTest, FiltersGenomeFirstThenFastaAndGzipSelectedThenAllFiles)
{
    QStringList filters;
    QString selected;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            selected = dialog->selectedNameFilter();
            dialog->reject();
        }
    });
    user.start();
    EXPECT_EQ(ChooseGenomeFile(nullptr), std::nullopt);
    const QString fastaAndGzip = "FASTA and gzip (*.fa *.fasta *.fna *.ffn *.fas "
                                 "*.fa.gz *.fasta.gz *.fna.gz *.ffn.gz *.fas.gz)";
    EXPECT_EQ(filters, (QStringList{"Genome (*.fa)", fastaAndGzip, "All Files (*)"}));
    // The bundled E. coli genome (.fa.gz) shows without changing the filter.
    EXPECT_EQ(selected, fastaAndGzip);
}

// ---- A screen smaller than the window. ----

// Every control's corners can be scrolled into view: the whole of it can be
// reached, also where it is wider than the view.
void ExpectEveryControlReachable(CSequencerDlg& dlg)
{
    QScrollArea* pArea = const_cast<QScrollArea*>(dlg.ScrollArea());
    const QWidget* pContent = pArea->widget();
    for (const char* name : {"IDC_STATUS", "IDC_MAIN_BUTTON", "IDC_READ_HAS_ERRORS", "IDC_CHART", "IDC_MATCHES",
                             "IDC_GENOME_MAP"}) {
        const QWidget* pControl = dlg.Control(name);
        const QRect r = pControl->geometry();
        for (const QPoint corner : {r.topLeft(), r.bottomRight()}) {
            pArea->ensureVisible(corner.x(), corner.y(), 1, 1);
            EXPECT_TRUE(pArea->viewport()->rect().contains(pContent->mapTo(pArea->viewport(), corner)))
                << name << " at " << corner.x() << "," << corner.y();
        }
    }
}

// Every control of the template, as the window shows it.
const char* const kEveryControl[] = {
    "IDC_STATUS",         "IDC_STATUS_LABEL",        "IDC_MAIN_BUTTON",    "IDC_ERROR_RATE",
    "IDC_KEY_SIZE",       "IDC_TARGET_COVERAGE",     "IDC_READ_SIZE",      "IDC_READ_HAS_ERRORS",
    "IDC_CHART",          "IDC_CHART_TITLE",         "IDC_STATS_TITLE",    "IDC_ELAPSED",
    "IDC_COVERAGE",       "IDC_READS_READ",          "IDC_READS_MAPPED",   "IDC_CACHE_HITS",
    "IDC_MATCHES",        "IDC_FILE_NAME",           "IDC_GENOME_SIZE",    "IDC_GENOME_MAP",
};

struct ScreenCase
{
    const char* name;
    QSize available;  // the screen less its panels
    enum { Natural, Smaller, Scrolled } fit;
};

class ScreenSizeTest : public ::testing::TestWithParam<ScreenCase>
{
};

// The whole window fits the screen: at its natural size where it can, drawn
// smaller where it can be read so, in a scroll area only on a netbook.
TEST_P(ScreenSizeTest, DialogFitsOrScrolls)
{
    const ScreenCase& c = GetParam();
    // The window of a large screen, active as the fitted one will be (the
    // Main Button's focus mark shows only then).
    CSequencerDlg natural;
    natural.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&natural));
    const QImage naturalPicture = natural.WindowPicture();
    natural.hide();
    CSequencerDlg dlg;
    dlg.FitToScreen(c.available);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QCoreApplication::processEvents();
    // The title bar the window system adds is allowed for.
    const int nTitle = dlg.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_LE(dlg.width(), c.available.width());
    EXPECT_LE(dlg.height() + nTitle, c.available.height());
    switch (c.fit) {
    case ScreenCase::Natural:
        EXPECT_EQ(dlg.ScrollArea(), nullptr);
        EXPECT_EQ(dlg.Zoom(), 1.0);
        EXPECT_EQ(dlg.size(), QSize(1044, 822));
        EXPECT_TRUE(SameImage(dlg.WindowPicture(), naturalPicture));
        break;
    case ScreenCase::Smaller: {
        EXPECT_EQ(dlg.ScrollArea(), nullptr);
        EXPECT_GE(dlg.Zoom(), kLeastWindowZoom);
        EXPECT_LT(dlg.Zoom(), 1.0);
        // As large as the room allows, in the dialog's proportions.
        EXPECT_TRUE(dlg.width() == c.available.width() || dlg.height() + nTitle == c.available.height())
            << dlg.width() << " x " << dlg.height();
        // Every control's corners on the window, the status and the map in
        // view together without scrolling.
        for (const char* name : kEveryControl) {
            const QWidget* pControl = dlg.Control(name);
            ASSERT_NE(pControl, nullptr) << name;
            EXPECT_TRUE(pControl->isVisible()) << name;
            EXPECT_TRUE(dlg.rect().contains(pControl->geometry())) << name;
            // Smaller by the dialog's zoom, within a pixel for the rounding.
            const QSize laidOut = natural.Control(name)->size();
            EXPECT_NEAR(pControl->width(), laidOut.width() * dlg.Zoom(), 1.0) << name;
            EXPECT_NEAR(pControl->height(), laidOut.height() * dlg.Zoom(), 1.0) << name;
        }
        // The panels are laid out as on the large screen and drawn at the
        // size shown: the status line is the same text at a smaller size.
        auto* pStatus = static_cast<CFrameControl*>(dlg.Control("IDC_STATUS"));
        auto* pNaturalStatus = static_cast<CFrameControl*>(natural.Control("IDC_STATUS"));
        EXPECT_EQ(pStatus->GetClientSize(), pNaturalStatus->GetClientSize());
        EXPECT_EQ(pStatus->LastImage().size(), pStatus->size() - QSize(2, 2));
        const QImage shown = pStatus->LastImage();
        const QImage expected = pNaturalStatus->LastImage().scaled(shown.size(), Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation);
        // Not blank: about as much text colour as the large picture scaled.
        const auto textPixels = [](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += qGray(image.pixel(x, y)) < 128;
            return n;
        };
        EXPECT_NEAR(textPixels(shown), textPixels(expected), 0.25 * textPixels(expected));
        // The inputs' texts shrink with the rest.
        EXPECT_LT(dlg.Control("IDC_ERROR_RATE")->font().pixelSize(), 11);
        break;
    }
    case ScreenCase::Scrolled: {
        ASSERT_NE(dlg.ScrollArea(), nullptr);
        EXPECT_EQ(dlg.Zoom(), 1.0);
        ExpectEveryControlReachable(dlg);
        // The dialog inside is the one of the large screen, pixel for pixel.
        EXPECT_TRUE(SameImage(dlg.WindowPicture(), naturalPicture));
        // Tab still runs from the Main Button through the inputs.
        dlg.Control("IDC_MAIN_BUTTON")->setFocus();
        for (const char* name : {"IDC_ERROR_RATE", "IDC_KEY_SIZE", "IDC_TARGET_COVERAGE"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dlg.Control(name)) << name;
        }
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenSizeTest,
    ::testing::Values(ScreenCase{"Laptop1366x768", QSize(1366, 768), ScreenCase::Smaller},
                      ScreenCase{"LaptopWithTaskbar1366x728", QSize(1366, 728), ScreenCase::Smaller},
                      ScreenCase{"Laptop1280x800", QSize(1280, 800), ScreenCase::Smaller},
                      ScreenCase{"Netbook1024x600", QSize(1024, 600), ScreenCase::Scrolled},
                      ScreenCase{"FullHd1920x1080", QSize(1920, 1080), ScreenCase::Natural},
                      ScreenCase{"Sxga1280x1024", QSize(1280, 1024), ScreenCase::Natural}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmallScreenTest, NarrowAndShortScreenScrollsBothWays)
{
    CSequencerDlg dlg;
    dlg.FitToScreen(QSize(800, 560));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_NE(dlg.ScrollArea(), nullptr);
    // As wide as the screen; as tall as it less the title bar to come.
    EXPECT_EQ(dlg.width(), 800);
    EXPECT_LT(dlg.height(), 560);
    ExpectEveryControlReachable(dlg);
}

// ---- Escape, the focus after a load, the help. ----

TEST(KeyboardTest, EscapeClosesRunDetailsBeforeItAsksToQuit)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.Load(SampleGenomePath());
    dlg.Theory().OpenDetails();
    ASSERT_TRUE(dlg.Theory().Details()->isVisible());
    // The user clicks back into the main window, then presses Escape.
    Activate(dlg);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.Theory().Details()->isVisible());
    EXPECT_EQ(driver.QuitQuestions(), 0);
    EXPECT_TRUE(dlg.isVisible());
    // With Run Details closed, Escape asks as before.
    driver.SetQuitAnswer(QMessageBox::No);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(driver.QuitQuestions(), 1);
}

TEST(KeyboardTest, AfterALoadEnterOrSpaceStartsTheRun)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        CDialogDriver driver;
        CSequencerDlg& dlg = driver.Dlg();
        Activate(dlg);
        // The focus was elsewhere when the load began.
        dlg.Control("IDC_READ_SIZE")->setFocus();
        driver.SetText("IDC_TARGET_COVERAGE", "100000");
        driver.Load(SampleGenomePath());
        ASSERT_EQ(dlg.State(), STATE_LOADED);
        EXPECT_EQ(QApplication::focusWidget(), dlg.Control("IDC_MAIN_BUTTON"));
        // Its focus mark shows.
        const QWidget* pMark = dlg.Control("IDC_MAIN_BUTTON")->findChild<QWidget*>("FocusMark");
        ASSERT_NE(pMark, nullptr);
        EXPECT_TRUE(pMark->isVisible());
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(dlg.State(), STATE_RUNNING) << key;
        driver.Click();  // ABORT
    }
}

TEST(KeyboardTest, HelpListsTheResultsMenuAndItsShortcuts)
{
    for (const char* line : {"Save Window Picture (Ctrl+Shift+W)", "Copy Window Picture (Ctrl+Shift+C)",
                             "Save Summary (JSON) (Ctrl+Shift+J)", "Save Consensus (FASTA) (Ctrl+Shift+F)"})
        EXPECT_TRUE(HowToUseText().contains(line)) << line;
    EXPECT_TRUE(HowToUseText().contains("right-click"));
}

}  // namespace
