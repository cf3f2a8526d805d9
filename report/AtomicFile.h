#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// \brief A buffered text output to a file descriptor, or kept in memory.
///
/// Remembers the first write error (its errno) and writes nothing after it,
/// so a writer can produce a whole file and look at the outcome once.
class CTextOut
{
public:
    /// Keeps everything written in Text().
    CTextOut() = default;
    /// Writes through to \p fd (not closed here) in 64 KiB pieces.
    explicit CTextOut(int fd) : m_fd(fd) {}
    ~CTextOut() = default;
    CTextOut(const CTextOut&) = delete;
    CTextOut& operator=(const CTextOut&) = delete;

    void Write(std::string_view text);
    void Put(char c)
    {
        m_buffer.push_back(c);
        if (m_fd >= 0 && m_buffer.size() >= kBufferSize)
            Flush();
    }
    /// Hands the buffer to the descriptor; false once any write has failed.
    bool Flush();
    /// Marks the output failed with \p nErrno (a writer that cannot go on:
    /// no memory for a compressor, ...), unless it failed already; nothing
    /// more is written.
    void Fail(int nErrno)
    {
        if (m_nErrno == 0)
            m_nErrno = nErrno;
    }
    /// The errno of the first failed write; 0 while all went well.
    int Error() const { return m_nErrno; }
    /// What was written, for an output kept in memory.
    const std::string& Text() const { return m_buffer; }

private:
    static constexpr size_t kBufferSize = 1 << 16;
    int m_fd = -1;
    int m_nErrno = 0;
    std::string m_buffer;
};

/// Produces a file's whole text into an output.
using TextWriter = std::function<void(CTextOut& out)>;

/// \brief Writes a file so that it is whole or not there.
///
/// The text goes to a new temporary file in the target's folder, which is
/// flushed, synced to the disk and then renamed over \p path in one step:
/// an interrupted or failed write never leaves a partial file under the final
/// name and never destroys the file that was there. Returns false with
/// "cannot write 'PATH': REASON" in \p error (the system's reason: no such
/// folder, permission denied, no space left, is a directory, ...); the
/// temporary file is removed then. An existing device or pipe at \p path
/// (/dev/stdout, a named pipe) is written in place: there is no file to keep.
bool WriteFileAtomically(const std::string& path, const TextWriter& write, std::string& error);

/// \brief Writes files by name: fills each of \p tempPaths (new, empty files
/// beside their targets; an empty name: that file is not to be written) or
/// returns false with the reason (no path) in \p reason.
using NamedFilesWriter = std::function<bool(const std::vector<std::string>& tempPaths, std::string& reason)>;

/// \brief WriteFileAtomically() for a writer that writes files by name (a
/// library that opens its own files) and for files that belong together (a
/// file and its index): each of \p paths is written to a temporary file
/// beside it, then all are synced and renamed in order. When the writer fails
/// every temporary file is removed and \p error says "cannot write 'PATH':
/// REASON" for the first path. A device or pipe as the first path is written
/// in place and the others are not written.
bool WriteFilesAtomically(const std::vector<std::string>& paths, const NamedFilesWriter& write, std::string& error);

/// As WriteFileAtomically(), but "-" means standard output (written and flushed in place).
bool WriteFileOrStdout(const std::string& path, const TextWriter& write, std::string& error);

/// \brief Checks, before any work, that \p path could be written later.
///
/// Refuses a path whose folder is missing or not a folder, a path that is a
/// folder, and a folder where no file can be created (read-only, no
/// permission); tries by creating and removing a temporary file there. "-"
/// (standard output) always passes. Message as WriteFileAtomically() gives.
bool CheckWritablePath(const std::string& path, std::string& error);

/// True when \p a and \p b name the same existing file (same device and inode).
bool IsSameFile(const std::string& a, const std::string& b);
