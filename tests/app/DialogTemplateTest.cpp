// The two dialog templates as loaded: every control at its place and size,
// the texts, the tab order, the start values and what the inputs accept.

#include "DialogDriver.h"
#include "SplashDlg.h"

#include "DialogUnits.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

struct ControlCase
{
    const char* name;
    int x, y, w, h;  // dialog units
};

void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}

QRect DialogRect(int x, int y, int w, int h)
{
    return DialogRectToPixels(x, y, w, h);
}

class MainTemplateTest : public ::testing::TestWithParam<ControlCase>
{
};

TEST_P(MainTemplateTest, ControlAtItsPlace)
{
    const ControlCase& c = GetParam();
    CSequencerDlg dlg;
    const QWidget* control = dlg.Control(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &dlg);
    EXPECT_EQ(control->geometry(), DialogRect(c.x, c.y, c.w, c.h));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, MainTemplateTest,
    ::testing::Values(ControlCase{"IDC_CHART", 13, 205, 310, 224}, ControlCase{"IDC_STATUS", 141, 7, 546, 32},
                      ControlCase{"IDC_MAIN_BUTTON", 610, 103, 52, 46},
                      ControlCase{"IDC_CHART_TITLE", 14, 162, 309, 32},
                      ControlCase{"IDC_GENOME_MAP", 14, 438, 666, 53},
                      ControlCase{"IDC_STATUS_LABEL", 7, 7, 122, 32}, ControlCase{"IDC_ELAPSED", 533, 214, 137, 30},
                      ControlCase{"IDC_ERROR_RATE", 460, 55, 57, 14},
                      ControlCase{"groupAlgorithmParameters", 372, 43, 302, 110},
                      ControlCase{"textErrorRate", 383, 59, 63, 12}, ControlCase{"IDC_KEY_SIZE", 460, 78, 57, 14},
                      ControlCase{"IDC_TARGET_COVERAGE", 460, 105, 57, 14},
                      ControlCase{"textKeySize", 382, 82, 75, 12}, ControlCase{"textTargetCoverage", 382, 109, 65, 12},
                      ControlCase{"IDC_COVERAGE", 533, 320, 137, 30},
                      ControlCase{"groupStatistics", 373, 202, 306, 227},
                      ControlCase{"IDC_CACHE_HITS", 533, 356, 137, 30}, ControlCase{"IDC_MATCHES", 533, 391, 137, 30},
                      ControlCase{"IDC_ELAPSED_LABEL", 386, 214, 137, 30},
                      ControlCase{"IDC_COVERAGE_LABEL", 386, 320, 137, 30},
                      ControlCase{"IDC_CACHE_HITS_LABEL", 386, 356, 137, 30},
                      ControlCase{"IDC_MATCHES_LABEL", 386, 391, 137, 30},
                      ControlCase{"IDC_STATS_TITLE", 371, 162, 309, 32},
                      ControlCase{"IDC_READS_READ", 533, 249, 137, 30},
                      ControlCase{"IDC_READS_READ_LABEL", 386, 249, 137, 30},
                      ControlCase{"IDC_READS_MAPPED", 533, 284, 137, 30},
                      ControlCase{"IDC_READS_MAPPED_LABEL", 386, 284, 137, 30},
                      ControlCase{"textReadSize", 539, 59, 43, 12}, ControlCase{"textReadHasErrors", 540, 82, 58, 12},
                      ControlCase{"IDC_READ_SIZE", 604, 55, 57, 14},
                      // Closed, the drop-down list is as tall as the edit boxes.
                      ControlCase{"IDC_READ_HAS_ERRORS", 604, 78, 58, 14},
                      ControlCase{"IDC_FILE_NAME", 142, 55, 181, 32},
                      ControlCase{"IDC_GENOME_SIZE", 142, 102, 181, 30},
                      ControlCase{"IDC_FILE_NAME_LABEL", 7, 54, 122, 32},
                      ControlCase{"IDC_GENOME_SIZE_LABEL", 8, 101, 122, 32}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST(MainTemplate, WindowTitleSizeAndIcon)
{
    CSequencerDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Scaffold Consensus Genome Sequencing Algorithm");
    EXPECT_EQ(dlg.size(), DialogRect(0, 0, 696, 506).size());
    EXPECT_TRUE(SameImage(dlg.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              QImage(":/res/IDR_MAINFRAME.png").convertToFormat(QImage::Format_ARGB32)));
}

TEST(MainTemplate, TextsOfGroupBoxesAndLabels)
{
    CSequencerDlg dlg;
    EXPECT_EQ(qobject_cast<QGroupBox*>(dlg.Control("groupAlgorithmParameters"))->title(), "Algorithm Parameters");
    EXPECT_EQ(qobject_cast<QGroupBox*>(dlg.Control("groupStatistics"))->title(), "");
    const std::pair<const char*, const char*> texts[] = {{"textErrorRate", "Error Rate:"},
                                                         {"textKeySize", "Hash Table Key Size:"},
                                                         {"textTargetCoverage", "Target Coverage:"},
                                                         {"textReadSize", "Read Size:"},
                                                         {"textReadHasErrors", "Read Has Errors:"}};
    for (const auto& [name, text] : texts)
        EXPECT_EQ(qobject_cast<QLabel*>(dlg.Control(name))->text(), text) << name;
}

TEST(MainTemplate, StartValues)
{
    CSequencerDlg dlg;
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.Control("IDC_ERROR_RATE"))->text(), "0.30");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.Control("IDC_KEY_SIZE"))->text(), "10");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.Control("IDC_TARGET_COVERAGE"))->text(), "5");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.Control("IDC_READ_SIZE"))->text(), "500");
    auto* errors = qobject_cast<QComboBox*>(dlg.Control("IDC_READ_HAS_ERRORS"));
    ASSERT_EQ(errors->count(), 2);
    EXPECT_EQ(errors->itemText(0), "Yes");
    EXPECT_EQ(errors->itemText(1), "No");
    EXPECT_EQ(errors->currentText(), "No");
    EXPECT_FALSE(errors->isEditable());
}

TEST(MainTemplate, TabOrderRunsFromTheButtonThroughTheInputs)
{
    CSequencerDlg dlg;
    dlg.show();
    const char* order[] = {"IDC_MAIN_BUTTON", "IDC_ERROR_RATE", "IDC_KEY_SIZE", "IDC_TARGET_COVERAGE",
                           "IDC_READ_SIZE", "IDC_READ_HAS_ERRORS", "IDC_MAIN_BUTTON"};
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(QApplication::focusWidget(), dlg.Control(order[0]));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dlg.Control(order[i])) << "after " << order[i - 1];
    }
}

struct TypingCase
{
    const char* control;
    const char* typed;
    const char* kept;
};

void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << c.control << " <- " << c.typed;
}

class InputTypingTest : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(InputTypingTest, KeepsWhatTheInputAccepts)
{
    const TypingCase& c = GetParam();
    CSequencerDlg dlg;
    auto* edit = qobject_cast<QLineEdit*>(dlg.Control(c.control));
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(edit->text().toStdString(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputTypingTest,
                         ::testing::Values(
                             // Digits only in the key size and the target coverage.
                             TypingCase{"IDC_KEY_SIZE", "1a-2.5", "125"}, TypingCase{"IDC_TARGET_COVERAGE", "-7x", "7"},
                             // Anything at all in the error rate and the read size.
                             TypingCase{"IDC_ERROR_RATE", "1e-1", "1e-1"}, TypingCase{"IDC_READ_SIZE", "-5x", "-5x"}));

TEST(SplashTemplate, PictureFrameAndOkButton)
{
    CSplashDlg splash;
    EXPECT_EQ(splash.size(), DialogRect(0, 0, 349, 219).size());
    const QWidget* picture = splash.findChild<QWidget*>("IDC_SPLASH_PICTURE");
    const auto* ok = splash.findChild<QPushButton*>("IDOK");
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(picture->geometry(), DialogRect(0, 0, 349, 220));
    EXPECT_EQ(ok->geometry(), DialogRect(292, 200, 50, 14));
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    // The button lies above the picture, in its lower right corner.
    EXPECT_EQ(splash.childAt(ok->geometry().center()), ok);
}

TEST(SplashTemplate, ShowsThePictureFromItsTopLeftCorner)
{
    CSplashDlg splash;
    splash.show();
    QWidget* picture = splash.findChild<QWidget*>("IDC_SPLASH_PICTURE");
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage bitmap = QImage(":/res/IDB_SPLASH.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bitmap.size(), QSize(522, 354));
    // Away from the OK button, which covers the lower right corner.
    const QRect sample(0, 0, 400, 300);
    EXPECT_TRUE(SameImage(shown.copy(sample), bitmap.copy(sample)));
}

}  // namespace
