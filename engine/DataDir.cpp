#include "DataDir.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// How far above its executable a program in the build tree looks for the
// tree's root (tests sit two folders down, the programs one).
constexpr int kBuildTreeDepth = 4;

bool IsDirectory(const fs::path& dir)
{
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

}  // namespace

fs::path ExecutablePath()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

fs::path FindDataDir(const fs::path& exePath)
{
    if (exePath.empty())
        return {};
    const fs::path exeDir = exePath.parent_path();

    // Installed: bin/ and share/ share a prefix.
    const fs::path installed = exeDir / ".." / "share" / SEQ_PACKAGE_NAME / "data";
    if (IsDirectory(installed))
        return installed.lexically_normal();

    // Build tree: its root holds CMakeCache.txt and the data link.
    fs::path dir = exeDir;
    for (int i = 0; i <= kBuildTreeDepth && !dir.empty(); ++i, dir = dir.parent_path()) {
        std::error_code ec;
        if (fs::is_regular_file(dir / "CMakeCache.txt", ec))
            return IsDirectory(dir / "data") ? dir / "data" : fs::path();
        if (dir == dir.root_path())
            break;
    }
    return {};
}

fs::path FindDataDir()
{
    return FindDataDir(ExecutablePath());
}
