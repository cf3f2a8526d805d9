#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::string Failure(const std::string& path, int nErrno)
{
    return "cannot write '" + path + "': " + std::strerror(nErrno);
}

// The folder of \p path as a path that open() takes ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t nSlash = path.find_last_of('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? "/" : path.substr(0, nSlash);
}

// The longest file name the system takes (the common 255 when the folder
// does not say).
size_t NameMax(const std::string& folder)
{
    const long nMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return nMax > 0 ? static_cast<size_t>(nMax) : 255;
}

// Opens a new, empty file beside \p path: ".NAME.XXXXXX" in the same folder,
// so the final rename never crosses file systems; NAME is cut short (at a
// character's start) when the whole would pass the longest file name, so
// any name the target may have has a temporary one. -1 with errno set on
// failure.
int OpenTemporaryBeside(const std::string& path, std::string& tempPath)
{
    const size_t nSlash = path.find_last_of('/');
    const size_t nNameAt = nSlash == std::string::npos ? 0 : nSlash + 1;
    std::string name = path.substr(nNameAt);
    const size_t nAdded = std::strlen(".") + std::strlen(".XXXXXX");
    const size_t nNameMax = NameMax(FolderOf(path));
    if (nNameMax > nAdded && name.size() + nAdded > nNameMax) {
        size_t nKeep = nNameMax - nAdded;
        while (nKeep > 0 && (static_cast<unsigned char>(name[nKeep]) & 0xC0) == 0x80)
            --nKeep;  // a UTF-8 continuation byte: not a character's start
        name.resize(nKeep);
    }
    tempPath = path.substr(0, nNameAt) + "." + name + ".XXXXXX";
    std::vector<char> pattern(tempPath.begin(), tempPath.end());
    pattern.push_back('\0');
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        tempPath.assign(pattern.data());
    return fd;
}

// The process's file-creation mask, read without changing it (umask() would
// change it for every thread for a moment).
mode_t CurrentUmask()
{
    if (FILE* pStatus = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned nMask = 0;
        bool bFound = false;
        while (!bFound && std::fgets(line, sizeof line, pStatus))
            bFound = std::sscanf(line, "Umask: %o", &nMask) == 1;
        std::fclose(pStatus);
        if (bFound)
            return static_cast<mode_t>(nMask);
    }
    return 022;
}

// What would stop a file being written at \p path, as an errno: a folder in
// the way, a missing or non-folder parent, a read-only file; 0 when none.
int PathProblem(const std::string& path)
{
    struct stat st{};
    if (path.empty() || path.back() == '/')
        return EISDIR;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        // A read-only file stays as it is, though its folder would allow the rename.
        if (access(path.c_str(), W_OK) != 0)
            return errno;
    } else if (errno == ENAMETOOLONG) {
        // Found now, not by the rename after the writing (a BAM's index
        // named past the system's limit while the BAM itself fits).
        return errno;
    }
    if (stat(FolderOf(path).c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return 0;
}

// A device, pipe or socket (/dev/stdout, a named pipe): written in place, as
// there is no file to replace.
bool IsStream(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Gives a written temporary file the permissions an ordinary create of
// \p path would (mkostemp makes it private to the owner; an existing target
// keeps its own), syncs it to the disk and closes it: 0, or the errno.
int FinishTemporary(int fd, const std::string& path)
{
    struct stat st{};
    mode_t mode = 0666;
    if (stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else
        mode &= ~CurrentUmask();
    int nErrno = 0;
    if (fchmod(fd, mode) != 0)
        nErrno = errno;
    if (nErrno == 0 && fsync(fd) != 0)
        nErrno = errno;
    if (::close(fd) != 0 && nErrno == 0)
        nErrno = errno;
    return nErrno;
}

// The rename itself is durable once the folder is synced.
void SyncFolderOf(const std::string& path)
{
    if (const int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        fsync(dirFd);
        ::close(dirFd);
    }
}

bool WriteStream(const std::string& path, const TextWriter& write, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure(path, errno);
        return false;
    }
    CTextOut out(fd);
    write(out);
    int nErrno = out.Flush() ? 0 : out.Error();
    if (::close(fd) != 0 && nErrno == 0)
        nErrno = errno;
    if (nErrno != 0)
        error = Failure(path, nErrno);
    return nErrno == 0;
}

}  // namespace

void CTextOut::Write(std::string_view text)
{
    m_buffer.append(text);
    if (m_fd >= 0 && m_buffer.size() >= kBufferSize)
        Flush();
}

bool CTextOut::Flush()
{
    if (m_fd < 0)
        return m_nErrno == 0;
    size_t nDone = 0;
    while (m_nErrno == 0 && nDone < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + nDone, m_buffer.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_nErrno = n < 0 ? errno : EIO;
        else
            nDone += static_cast<size_t>(n);
    }
    m_buffer.clear();
    return m_nErrno == 0;
}

bool WriteFileAtomically(const std::string& path, const TextWriter& write, std::string& error)
{
    if (const int nProblem = PathProblem(path)) {
        error = Failure(path, nProblem);
        return false;
    }
    if (IsStream(path))
        return WriteStream(path, write, error);
    std::string tempPath;
    const int fd = OpenTemporaryBeside(path, tempPath);
    if (fd < 0) {
        error = Failure(path, errno);
        return false;
    }
    int nErrno = 0;
    {
        CTextOut out(fd);
        try {
            write(out);
        } catch (const std::bad_alloc&) {
            out.Fail(ENOMEM);
        }
        if (!out.Flush())
            nErrno = out.Error();
    }
    if (nErrno == 0)
        nErrno = FinishTemporary(fd, path);
    else
        ::close(fd);
    if (nErrno == 0 && std::rename(tempPath.c_str(), path.c_str()) != 0)
        nErrno = errno;
    if (nErrno != 0) {
        ::unlink(tempPath.c_str());
        error = Failure(path, nErrno);
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool WriteFilesAtomically(const std::vector<std::string>& paths, const NamedFilesWriter& write, std::string& error)
{
    if (paths.empty())
        return true;
    for (const std::string& path : paths)
        if (const int nProblem = PathProblem(path)) {
            error = Failure(path, nProblem);
            return false;
        }
    if (IsStream(paths[0])) {
        std::vector<std::string> targets(paths.size());
        targets[0] = paths[0];
        std::string reason;
        if (!write(targets, reason)) {
            error = "cannot write '" + paths[0] + "': " + reason;
            return false;
        }
        return true;
    }
    std::vector<std::string> temps;
    auto removeTemps = [&temps] {
        for (const std::string& temp : temps)
            ::unlink(temp.c_str());
    };
    for (const std::string& path : paths) {
        std::string tempPath;
        const int fd = OpenTemporaryBeside(path, tempPath);
        if (fd < 0) {
            const int nErrno = errno;
            removeTemps();
            error = Failure(path, nErrno);
            return false;
        }
        ::close(fd);
        temps.push_back(tempPath);
    }
    std::string reason;
    bool bWritten = false;
    try {
        bWritten = write(temps, reason);
    } catch (const std::bad_alloc&) {
        reason = std::strerror(ENOMEM);
    }
    if (!bWritten) {
        removeTemps();
        error = "cannot write '" + paths[0] + "': " + reason;
        return false;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        int nErrno = 0;
        const int fd = ::open(temps[i].c_str(), O_RDONLY | O_CLOEXEC);
        nErrno = fd < 0 ? errno : FinishTemporary(fd, paths[i]);
        if (nErrno != 0) {
            removeTemps();
            error = Failure(paths[i], nErrno);
            return false;
        }
    }
    // Renamed in order: the index after its file, so that it is never the older one.
    for (size_t i = 0; i < paths.size(); ++i)
        if (std::rename(temps[i].c_str(), paths[i].c_str()) != 0) {
            const int nErrno = errno;
            for (size_t j = i; j < temps.size(); ++j)
                ::unlink(temps[j].c_str());
            error = Failure(paths[i], nErrno);
            return false;
        }
    for (const std::string& path : paths)
        SyncFolderOf(path);
    return true;
}

bool WriteFileOrStdout(const std::string& path, const TextWriter& write, std::string& error)
{
    if (path != "-")
        return WriteFileAtomically(path, write, error);
    CTextOut out(STDOUT_FILENO);
    write(out);
    if (!out.Flush()) {
        error = "cannot write to standard output: " + std::string(std::strerror(out.Error()));
        return false;
    }
    return true;
}

bool CheckWritablePath(const std::string& path, std::string& error)
{
    if (path == "-")
        return true;
    if (IsStream(path)) {
        if (access(path.c_str(), W_OK) != 0) {
            error = Failure(path, errno);
            return false;
        }
        return true;
    }
    if (const int nProblem = PathProblem(path)) {
        error = Failure(path, nProblem);
        return false;
    }
    std::string tempPath;
    const int fd = OpenTemporaryBeside(path, tempPath);
    if (fd < 0) {
        error = Failure(path, errno);
        return false;
    }
    ::close(fd);
    ::unlink(tempPath.c_str());
    return true;
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa{}, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
