// The runner's option parser on any argument list: it never crashes, and
// what it accepts is within the ranges the runner relies on.
//
// Input: arguments separated by NUL bytes.
#include "Options.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::vector<std::string> args(1);
    for (size_t i = 0; i < nSize; ++i) {
        if (pData[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(pData[i]));
    }
    RunnerOptions options;
    std::string error;
    const bool bAccepted = ParseRunnerOptions(args, options, error);
    bool bSound = bAccepted ? error.empty() : !error.empty();
    if (bAccepted) {
        bSound = bSound && std::isfinite(options.params.dErrorRate) && options.params.nThreads >= 0 &&
                 options.params.nThreads <= kMaxRunnerThreads && options.nMaxReads >= 0;
    }
    if (!bSound) {
        std::fprintf(stderr, "runner options: accepted %d, error '%s'\n", bAccepted, error.c_str());
        std::abort();
    }
    return 0;
}
