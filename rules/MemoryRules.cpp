/*
 * Works out how much memory a genome load may take, in a tab or on a machine. The tab's text limit
 * and its refusal pass the same arguments to MemoryBoundAtKeySize, so limit and reason agree.
 * LoadMemoryBytes stands apart and reads the environment.
 */
#include "MemoryRules.h"

#include "Sequencer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <cstdio>

namespace {

std::string ByteCount(int64_t nBytes)
{
    char text[48];
    if (nBytes >= 1024LL * 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(nBytes) / (1024.0 * 1024 * 1024));
    else
        std::snprintf(text, sizeof text, "%.0f MiB", static_cast<double>(nBytes) / (1024.0 * 1024));
    return text;
}

}  // namespace

double BrowserLoadMemoryBytes(double dTextBytes)
{
    // Text past 1984 MiB (2048 less the 64 kept back) gives 0, never a negative figure.
    return std::max(0.0, kBrowserHeapBytes - kBrowserReserveBytes - dTextBytes);
}

int64_t BrowserGenomeTextLimit(int nKeySize)
{
    // One byte of text a base at least, kept while the engine loads.
    return MemoryBoundAtKeySize(nKeySize, BrowserLoadMemoryBytes(0.0), 1.0).nMaxLength;
}

std::string BrowserGenomeTooLarge(const std::string& path, int nKeySize, int64_t nTextBytes)
{
    const int64_t nLimit = BrowserGenomeTextLimit(nKeySize);
    // A size of 0 or less counts as not known, and the message names the limit instead.
    const std::string holds = nTextBytes > 0 ? ByteCount(nTextBytes) : "more than " + ByteCount(nLimit);
    return "genome file '" + path + "' holds " + holds + " of text, more than the browser's memory holds" +
           MemoryBoundAtKeySize(nKeySize, BrowserLoadMemoryBytes(0.0), 1.0).reason;
}

double LoadMemoryBytes()
{
    const char* pValue = std::getenv(kMemoryVariable);
    if (!pValue)
        return -1.0;
    const std::string_view text(pValue);
    int64_t nBytes = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), nBytes);
    // The number must reach the text's end, so "512M" counts as unset, as a negative one does.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || nBytes < 0)
        return -1.0;
    return static_cast<double>(nBytes);
}
