// The two dialog templates as loaded: every control at its place and size,
// the texts, the tab order, the start values and what the inputs accept.

#include "DialogDriver.h"
#include "SplashDlg.h"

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

// The rectangles themselves are set once, by the template generator
// (res/tools/make_templates.py); here the layout is held to what it must
// keep: every control inside the window, none over another but inside its
// group, and each label left of its value on the value's row.

const char* const kMainControls[] = {
    "IDC_STATUS_LABEL", "IDC_STATUS", "IDC_FILE_NAME_LABEL", "IDC_FILE_NAME", "IDC_GENOME_SIZE_LABEL",
    "IDC_GENOME_SIZE", "groupAlgorithmParameters", "textErrorRate", "IDC_ERROR_RATE", "textKeySize",
    "IDC_KEY_SIZE", "textTargetCoverage", "IDC_TARGET_COVERAGE", "textReadSize", "IDC_READ_SIZE",
    "textReadHasErrors", "IDC_READ_HAS_ERRORS", "IDC_MAIN_BUTTON", "IDC_CHART_TITLE", "IDC_STATS_TITLE",
    "IDC_CHART", "groupStatistics", "IDC_ELAPSED_LABEL", "IDC_ELAPSED", "IDC_READS_READ_LABEL",
    "IDC_READS_READ", "IDC_READS_MAPPED_LABEL", "IDC_READS_MAPPED", "IDC_COVERAGE_LABEL", "IDC_COVERAGE",
    "IDC_CACHE_HITS_LABEL", "IDC_CACHE_HITS", "IDC_MATCHES_LABEL", "IDC_MATCHES", "IDC_GENOME_MAP"};

// Each label and the value or input it names.
const std::pair<const char*, const char*> kLabelled[] = {
    {"IDC_STATUS_LABEL", "IDC_STATUS"},         {"IDC_FILE_NAME_LABEL", "IDC_FILE_NAME"},
    {"IDC_GENOME_SIZE_LABEL", "IDC_GENOME_SIZE"}, {"textErrorRate", "IDC_ERROR_RATE"},
    {"textKeySize", "IDC_KEY_SIZE"},            {"textTargetCoverage", "IDC_TARGET_COVERAGE"},
    {"textReadSize", "IDC_READ_SIZE"},          {"textReadHasErrors", "IDC_READ_HAS_ERRORS"},
    {"IDC_ELAPSED_LABEL", "IDC_ELAPSED"},       {"IDC_READS_READ_LABEL", "IDC_READS_READ"},
    {"IDC_READS_MAPPED_LABEL", "IDC_READS_MAPPED"}, {"IDC_COVERAGE_LABEL", "IDC_COVERAGE"},
    {"IDC_CACHE_HITS_LABEL", "IDC_CACHE_HITS"}, {"IDC_MATCHES_LABEL", "IDC_MATCHES"},
};

bool IsGroup(const QWidget* control)
{
    return qobject_cast<const QGroupBox*>(control) != nullptr;
}

TEST(MainTemplate, EveryControlInsideTheWindowAndNoneOverAnother)
{
    CSequencerDlg dlg;
    const QRect window = dlg.rect();
    for (const char* name : kMainControls) {
        const QWidget* control = dlg.Control(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->parentWidget(), &dlg) << name;
        EXPECT_TRUE(window.contains(control->geometry())) << name;
        EXPECT_FALSE(control->geometry().isEmpty()) << name;
    }
    for (const char* first : kMainControls) {
        for (const char* second : kMainControls) {
            if (std::string(first) >= second)
                continue;
            const QWidget* a = dlg.Control(first);
            const QWidget* b = dlg.Control(second);
            if (!a->geometry().intersects(b->geometry()))
                continue;
            // Only a group box and what lies wholly inside it may share pixels.
            const bool bGrouped = (IsGroup(a) && a->geometry().contains(b->geometry())) ||
                                  (IsGroup(b) && b->geometry().contains(a->geometry()));
            EXPECT_TRUE(bGrouped) << first << " and " << second << " overlap";
        }
    }
}

TEST(MainTemplate, EachLabelStandsLeftOfItsValueOnItsRow)
{
    CSequencerDlg dlg;
    for (const auto& [label, value] : kLabelled) {
        const QRect l = dlg.Control(label)->geometry();
        const QRect v = dlg.Control(value)->geometry();
        EXPECT_LT(l.right(), v.left()) << label;
        // On the value's row: the label's middle within the value's height.
        EXPECT_GE(l.center().y(), v.top()) << label;
        EXPECT_LE(l.center().y(), v.bottom()) << label;
    }
    // The parameters and the statistics, top to bottom in the order above.
    const char* const columns[][5] = {
        {"IDC_ERROR_RATE", "IDC_KEY_SIZE", "IDC_TARGET_COVERAGE", nullptr, nullptr},
        {"IDC_READ_SIZE", "IDC_READ_HAS_ERRORS", nullptr, nullptr, nullptr},
        {"IDC_ELAPSED", "IDC_READS_READ", "IDC_READS_MAPPED", "IDC_COVERAGE", "IDC_CACHE_HITS"},
        {"IDC_STATUS", "IDC_FILE_NAME", "IDC_GENOME_SIZE", nullptr, nullptr},
    };
    for (const auto& column : columns)
        for (int i = 1; i < 5 && column[i]; ++i)
            EXPECT_LT(dlg.Control(column[i - 1])->geometry().bottom(), dlg.Control(column[i])->geometry().top())
                << column[i];
    EXPECT_LT(dlg.Control("IDC_CACHE_HITS")->geometry().bottom(), dlg.Control("IDC_MATCHES")->geometry().top());
    // Each panel under its heading, and the map under them all.
    EXPECT_LT(dlg.Control("IDC_CHART_TITLE")->geometry().bottom(), dlg.Control("IDC_CHART")->geometry().top());
    EXPECT_LT(dlg.Control("IDC_STATS_TITLE")->geometry().bottom(), dlg.Control("IDC_ELAPSED")->geometry().top());
    EXPECT_LT(dlg.Control("groupStatistics")->geometry().bottom(), dlg.Control("IDC_GENOME_MAP")->geometry().top());
}

TEST(MainTemplate, WindowTitleSizeAndIcon)
{
    CSequencerDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Scaffold Consensus Genome Sequencing Algorithm");
    // The designed 696 x 506 dialog units, at the 8-point font's base units.
    EXPECT_EQ(dlg.size(), QSize(1044, 822));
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

// Every box keeps each key typed: a filter that drops some ("1.5" kept as
// "15") would run a value the text never stated.
INSTANTIATE_TEST_SUITE_P(Inputs, InputTypingTest,
                         ::testing::Values(TypingCase{"IDC_KEY_SIZE", "1a-2.5", "1a-2.5"},
                                           TypingCase{"IDC_KEY_SIZE", "1.5", "1.5"},
                                           TypingCase{"IDC_TARGET_COVERAGE", "-7x", "-7x"},
                                           TypingCase{"IDC_TARGET_COVERAGE", "0,9", "0,9"},
                                           TypingCase{"IDC_TARGET_COVERAGE", "5e2", "5e2"},
                                           TypingCase{"IDC_ERROR_RATE", "1e-1", "1e-1"},
                                           TypingCase{"IDC_READ_SIZE", "-5x", "-5x"}));

TEST(SplashTemplate, PictureFrameAndOkButton)
{
    CSplashDlg splash;
    EXPECT_EQ(splash.size(), QSize(523, 355));
    const QWidget* picture = splash.findChild<QWidget*>("IDC_SPLASH_PICTURE");
    const auto* ok = splash.findChild<QPushButton*>("IDOK");
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(ok, nullptr);
    // The picture's frame runs past the window's bottom edge, as designed.
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 523, 357));
    EXPECT_TRUE(splash.rect().contains(ok->geometry()));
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
    // Where the picture ends, a pixel or two short of the frame's right and
    // bottom edges, the picture's own corner colour goes on: no light strip.
    const QRgb corner = bitmap.pixel(bitmap.width() - 1, bitmap.height() - 1);
    const QImage window = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = bitmap.width(); x < window.width(); ++x)
            ASSERT_EQ(window.pixel(x, y), corner) << "right strip at " << x << "," << y;
    for (int x = 0; x < 400; ++x)
        for (int y = bitmap.height(); y < window.height(); ++y)
            ASSERT_EQ(window.pixel(x, y), corner) << "bottom strip at " << x << "," << y;
}

}  // namespace
