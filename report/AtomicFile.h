#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
