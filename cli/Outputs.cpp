#include "Outputs.h"

#include <algorithm>
#include <iostream>

bool CheckRunnerOutputs(const std::vector<RunnerOutput>& outputs, const std::string& genomePath, std::string& error)
{
    for (const RunnerOutput& output : outputs) {
        if (output.path == genomePath || IsSameFile(output.path, genomePath)) {
            error = "option " + std::string(output.pOption) + " names the genome file '" + output.path +
                    "'; it would be overwritten";
            return false;
        }
        if (!CheckWritablePath(output.path, error))
            return false;
    }
    return true;
}

bool WriteRunnerOutputs(const std::vector<RunnerOutput>& outputs, const RunSummary& run, std::string& error)
{
    std::vector<const RunnerOutput*> ordered;
    for (const RunnerOutput& output : outputs)
        ordered.push_back(&output);
    std::stable_partition(ordered.begin(), ordered.end(), [](const RunnerOutput* p) { return p->path != "-"; });
    for (const RunnerOutput* pOutput : ordered) {
        if (pOutput->kind == ResultFile::Consensus && !run.bCompleted) {
            std::cerr << "sequencer-cli: run interrupted: no consensus written to '" << pOutput->path
                      << "'; the other files hold what was counted\n";
            continue;
        }
        if (!SaveResult(pOutput->kind, pOutput->path, run, error))
            return false;
    }
    return true;
}
