#include "Clock.h"

#include <chrono>

namespace {
// Taken during static initialisation, i.e. when the program starts.
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();
}  // namespace

long ClockMs()
{
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now() - g_programStart).count());
}
