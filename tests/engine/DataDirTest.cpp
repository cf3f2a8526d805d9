#include "DataDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kInstalledData = std::string("share/") + SEQ_PACKAGE_NAME + "/data";

// One layout of folders and files around an executable, and where its data
// should be found ("" for nowhere).
struct LayoutCase
{
    const char* pName;
    std::vector<std::string> folders;  // made below the case's root
    std::vector<std::string> files;    // likewise, empty files
    std::string exe;
    std::string expected;

    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.pName; }
};

class DataDirLayout : public testing::TestWithParam<LayoutCase>
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("datadir-test-" + std::to_string(getpid()));
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};

}  // namespace

TEST_P(DataDirLayout, FindsTheDataBesideTheExecutable)
{
    const LayoutCase& c = GetParam();
    for (const std::string& folder : c.folders)
        fs::create_directories(m_root / folder);
    for (const std::string& file : c.files) {
        fs::create_directories((m_root / file).parent_path());
        std::ofstream(m_root / file).put('\n');
    }
    const fs::path found = FindDataDir(m_root / c.exe);
    if (c.expected.empty())
        EXPECT_TRUE(found.empty()) << found;
    else
        EXPECT_EQ(fs::weakly_canonical(found), fs::weakly_canonical(m_root / c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataDirLayout,
    testing::Values(
        LayoutCase{"Installed", {"usr/bin", "usr/" + kInstalledData}, {}, "usr/bin/prog", "usr/" + kInstalledData},
        LayoutCase{"InstalledUnderAnotherPrefix", {"opt/seq/bin", "opt/seq/" + kInstalledData}, {},
                   "opt/seq/bin/prog", "opt/seq/" + kInstalledData},
        // A copy installed into a folder inside a build tree uses its own data.
        LayoutCase{"InstalledInsideBuildTree", {"build/data", "build/stage/bin", "build/stage/" + kInstalledData},
                   {"build/CMakeCache.txt"}, "build/stage/bin/prog", "build/stage/" + kInstalledData},
        LayoutCase{"BuildTreeProgram", {"build/data", "build/cli"}, {"build/CMakeCache.txt"}, "build/cli/prog",
                   "build/data"},
        LayoutCase{"BuildTreeTest", {"build/data", "build/tests/cli"}, {"build/CMakeCache.txt"},
                   "build/tests/cli/prog", "build/data"},
        LayoutCase{"BuildTreeWithoutData", {"build/cli"}, {"build/CMakeCache.txt"}, "build/cli/prog", ""},
        // A data folder that is not the build tree's root is someone else's.
        LayoutCase{"StrayDataFolder", {"home/data", "home/bin"}, {}, "home/bin/prog", ""},
        LayoutCase{"InstalledWithoutData", {"usr/bin", "usr/share"}, {}, "usr/bin/prog", ""}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.pName); });

TEST(DataDir, NoExecutableGivesNoFolder)
{
    EXPECT_TRUE(FindDataDir(fs::path()).empty());
}

TEST(DataDir, ThisTestFindsItsBuildTreesData)
{
    // The test runs from the build tree, whose data/ holds the sample.
    const fs::path dir = FindDataDir();
    ASSERT_FALSE(dir.empty()) << "no data folder found from " << ExecutablePath();
    EXPECT_TRUE(fs::is_regular_file(dir / "lambda_virus.fa")) << dir;
}
