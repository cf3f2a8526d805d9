/*
 * Checks that a file is replaced whole or not at all, and that a refused write names the path and
 * the reason. The fixture puts one known file in a fresh folder; the tests write over it or beside
 * it, read it back, and mostly count the folder's entries, which is how a leftover temporary file
 * shows. The failures are real ones: a file-size limit, a killed child process, a closed pipe and
 * paths the system refuses. Settings that hold for the whole process are put back before any
 * assertion that could end the test early.
 */
#include "AtomicFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

namespace {

// A fresh folder holding one existing file, "old.txt" with "old text\n".
class AtomicFile : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the test body starts.
        std::ofstream(m_dir / "old.txt") << "old text\n";
    }

    std::string Old() const { return (m_dir / "old.txt").string(); }
    // Counts subfolders as well as files, but does not look inside them.
    int FilesInFolder() const { return static_cast<int>(std::distance(fs::directory_iterator(m_dir), {})); }
};

TextWriter Text(const std::string& text)
{
    // The text is captured by copy, because callers pass temporaries that may be gone by the time
    // the writer runs.
    return [text](CTextOut& out) { out.Write(text); };
}

}  // namespace

TEST_F(AtomicFile, ReplacesTheFileWholeAndLeavesNothingElse)
{
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(Old(), Text("new text\n"), error)) << error;
    EXPECT_EQ(Slurp(Old()), "new text\n");
    const std::string big(300000, 'x');  // several buffers' worth
    ASSERT_TRUE(WriteFileAtomically((m_dir / "big.txt").string(), Text(big), error)) << error;
    EXPECT_EQ(Slurp(m_dir / "big.txt"), big);
    EXPECT_EQ(FilesInFolder(), 2);  // no temporary file left behind
}

TEST_F(AtomicFile, WritesABareNameInTheCurrentFolder)
{
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    std::string error;
    const bool bWritten = WriteFileAtomically("bare.txt", Text("x"), error);
    // Goes back before the assertion: a failed ASSERT returns at once and would leave later tests
    // in a folder that is not theirs.
    fs::current_path(before);
    ASSERT_TRUE(bWritten) << error;
    EXPECT_EQ(Slurp(m_dir / "bare.txt"), "x");
}

// A write that fails half-way (the file-size limit stands in for a full disk)
// leaves the old file as it was and no temporary file.
TEST_F(AtomicFile, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Only the soft limit is lowered, so the process may raise it again afterwards without
    // privileges. The 200000 bytes written below go well past 4096.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process; when it is ignored, the write fails with EFBIG instead,
    // which is the "File too large" expected below.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const bool bWritten = WriteFileAtomically(Old(), Text(std::string(200000, 'x')), error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(error, "cannot write '" + Old() + "': File too large");
    EXPECT_EQ(Slurp(Old()), "old text\n");
    EXPECT_EQ(FilesInFolder(), 1);
}

// The process killed in the middle of a write: the final name still holds the
// old file, whole.
TEST_F(AtomicFile, KilledWriterLeavesTheOldFile)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string error;
        WriteFileAtomically(Old(), [](CTextOut& out) {
            out.Write(std::string(200000, 'x'));  // some of it is on the disk
            // SIGKILL cannot be caught, so no destructor or clean-up code runs in the child after
            // this point.
            raise(SIGKILL);
        }, error);
        // Reached only if the kill did not happen. _exit keeps the child from running on into the
        // rest of the tests, and WIFSIGNALED then fails in the parent.
        _exit(0);
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    ASSERT_TRUE(WIFSIGNALED(nStatus));
    EXPECT_EQ(Slurp(Old()), "old text\n");
}

namespace {

struct BadPathCase
{
    const char* pName;
    // A function rather than a string, because the table is built before the fixture has made the
    // folder the path lies in.
    std::function<std::string(const fs::path& dir)> path;
    const char* pReason;
    bool bSeenAhead;  // CheckWritablePath refuses it before any write

    // googletest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const BadPathCase& c, std::ostream* os) { *os << c.pName; }
};

class BadPath : public AtomicFile, public testing::WithParamInterface<BadPathCase>
{
};

}  // namespace

TEST_P(BadPath, IsRefusedWithPathAndReason)
{
    const BadPathCase& c = GetParam();
    fs::create_directories(m_dir / "folder");
    const std::string path = c.path(m_dir);
    const std::string expected = "cannot write '" + path + "': " + c.pReason;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, Text("text\n"), error));
    EXPECT_EQ(error, expected);
    std::string checkError;
    // The early check must agree with the real write: where it refuses a path, it gives the very
    // same message.
    EXPECT_EQ(CheckWritablePath(path, checkError), !c.bSeenAhead);
    if (c.bSeenAhead) {
        EXPECT_EQ(checkError, expected);
    }
    EXPECT_EQ(Slurp(Old()), "old text\n");
    EXPECT_EQ(FilesInFolder(), 2);  // old.txt and folder/, no temporary file
}

// /dev/full can be opened but fails every write with ENOSPC, so it is the one case here that only
// the write itself discovers.
INSTANTIATE_TEST_SUITE_P(
    Paths, BadPath,
    testing::Values(
        BadPathCase{"MissingFolder", [](const fs::path& d) { return (d / "nowhere" / "x.bed").string(); },
                    "No such file or directory", true},
        BadPathCase{"FolderInTheWay", [](const fs::path& d) { return (d / "folder").string(); }, "Is a directory",
                    true},
        BadPathCase{"TrailingSlash", [](const fs::path& d) { return (d / "x.bed").string() + "/"; },
                    "Is a directory", true},
        BadPathCase{"FileAsFolder", [](const fs::path& d) { return (d / "old.txt" / "x.bed").string(); },
                    "Not a directory", true},
        BadPathCase{"ReadOnlyPlace", [](const fs::path&) { return std::string("/sys/atomic-file-test.bed"); },
                    "Permission denied", true},
        BadPathCase{"FullDevice", [](const fs::path&) { return std::string("/dev/full"); },
                    "No space left on device", false}));

TEST(TextOut, KeepsTheFirstWriteError)
{
    // Built without a descriptor, the writer keeps its output in memory, where Text() returns it.
    CTextOut memory;
    memory.Write("ab");
    memory.Put('c');
    EXPECT_TRUE(memory.Flush());
    EXPECT_EQ(memory.Text(), "abc");

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // With the reading end closed, a write to the pipe raises SIGPIPE, which would end the test
    // program. Ignoring the signal turns it into the EPIPE error checked below.
    close(pipeFds[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    CTextOut toClosedPipe(pipeFds[1]);
    toClosedPipe.Write("lost");
    EXPECT_FALSE(toClosedPipe.Flush());
    EXPECT_EQ(toClosedPipe.Error(), EPIPE);
    std::signal(SIGPIPE, previous);
    close(pipeFds[1]);
}
