#pragma once

#include "RunReport.h"

#include <ostream>
#include <string>

/// The figures of a run as text, one per line (the runner's report without --json).
void WriteTextReport(std::ostream& out, const RunSummary& summary, const std::string& genomeName);
