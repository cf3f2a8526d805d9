#pragma once

// Helpers of the read-file tests.
#include "GenomeRecordsText.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

/// Runs \p body in a child process whose files may grow to \p nBytes at most
/// (a write past it fails with EFBIG, as on a full disk, without touching
/// this process's own output); true when the body returned true.
inline bool PassesUnderFileSizeLimit(rlim_t nBytes, const std::function<bool()>& body)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{nBytes, nBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(body() ? 0 : 1);
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

/// The reverse complement of bases A, C, G, T.
inline std::string ReverseComplement(const std::string& bases)
{
    std::string out(bases.rbegin(), bases.rend());
    for (char& c : out)
        c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
    return out;
}
