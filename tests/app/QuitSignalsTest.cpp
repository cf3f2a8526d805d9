// A quit signal (SIGINT, SIGTERM, SIGHUP) during a save from the window: the
// save is given up and the process ends by the signal, leaving nothing of
// the file. The window runs in a child process (this executable, its child
// test below selected), which the test signals once the save's temporary
// file is there.

#include "DialogDriver.h"

#include "QuitSignals.h"
#include "ResultsMenu.h"
#include "RunState.h"
#include "TempFolder.h"

#include <QAction>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kSaveVariable = "SEQ_QUIT_SIGNAL_SAVE";
constexpr const char* kEntryVariable = "SEQ_QUIT_SIGNAL_ENTRY";

// The child: runs the sample genome at a coverage whose files take a while,
// saves through the results menu's entry to the path it is given, and waits
// for the window to end. Skipped unless started by the test below.
TEST(QuitSignalChild, DISABLED_SavesUntilSignalled)
{
    const char* pPath = std::getenv(kSaveVariable);
    const char* pEntry = std::getenv(kEntryVariable);
    if (!pPath || !pEntry)
        GTEST_SKIP() << "started by QuitSignalTest only";
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    InstallQuitSignals(dlg);
    driver.SetText("IDC_TARGET_COVERAGE", "1000");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    auto* pMenu = dlg.findChild<CResultsMenu*>("ResultsMenu");
    ASSERT_NE(pMenu, nullptr);
    pMenu->SetSaveChooser([path = QString::fromUtf8(pPath)](QWidget*, const CResultsMenu::SaveRequest&) {
        return std::optional<QString>(path);
    });
    pMenu->UpdateEnabled();
    QAction* pSave = nullptr;
    for (QAction* pAction : pMenu->Actions())
        if (pAction->text() == QString::fromUtf8(pEntry))
            pSave = pAction;
    ASSERT_NE(pSave, nullptr) << pEntry;
    ASSERT_TRUE(pSave->isEnabled()) << pEntry;
    pSave->trigger();
    ASSERT_TRUE(pMenu->IsWriting());
    ASSERT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }));
    EXPECT_FALSE(pMenu->IsWriting());
    EndByQuitSignal();
    ADD_FAILURE() << "the window ended without a signal";
}

struct QuitSignalCase
{
    const char* name;
    const char* pEntry;
    const char* pFile;
    int nSignal;
};

class QuitSignalTest : public TempFolderTest, public ::testing::WithParamInterface<QuitSignalCase>
{
};

TEST_P(QuitSignalTest, DuringASaveLeavesNothingOfTheFile)
{
    const QuitSignalCase& c = GetParam();
    const fs::path target = m_dir / c.pFile;
    std::vector<std::string> environment;
    for (char** pVariable = environ; *pVariable; ++pVariable)
        environment.emplace_back(*pVariable);
    environment.push_back(std::string(kSaveVariable) + "=" + target.string());
    environment.push_back(std::string(kEntryVariable) + "=" + c.pEntry);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=QuitSignalChild.DISABLED_SavesUntilSignalled";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The save's temporary file beside the target ('.NAME.XXXXXX') shows that
    // the save is under way; the signal comes then.
    std::string temporary(1, '.');
    temporary.append(c.pFile).push_back('.');
    bool bSignalled = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    int nStatus = 0;
    while (!bSignalled && std::chrono::steady_clock::now() < deadline) {
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename().string().rfind(temporary, 0) == 0) {
                kill(pid, c.nSignal);
                bSignalled = true;
                break;
            }
        if (!bSignalled && waitpid(pid, &nStatus, WNOHANG) == pid)
            break;  // ended without a save under way
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!bSignalled) {
        kill(pid, SIGKILL);
        waitpid(pid, &nStatus, 0);
        FAIL() << "no save under way within the time";
    }
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == c.nSignal)
        << "status " << nStatus << (WIFEXITED(nStatus) ? " (exited)" : "");
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

INSTANTIATE_TEST_SUITE_P(
    Saves, QuitSignalTest,
    ::testing::Values(QuitSignalCase{"ReadsGzipTerm", "Save Reads (FASTQ)...", "x.fq.gz", SIGTERM},
                      QuitSignalCase{"ReadsPlainInt", "Save Reads (FASTQ)...", "x.fq", SIGINT},
                      QuitSignalCase{"PlacementsBamHup", "Save Placements (BAM)...", "x.bam", SIGHUP},
                      QuitSignalCase{"PlacementsSamTerm", "Save Placements (BAM)...", "x.sam", SIGTERM},
                      QuitSignalCase{"DepthsInt", "Save Depths (bedGraph)...", "x.bedgraph", SIGINT}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
