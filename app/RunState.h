#pragma once

/// The run states of the main dialog, in the order the Main Button cycles.
/// CSequencerDlg::SetRunState is the one place that changes it.
enum RunState : int
{
    STATE_NO_GENOME = 0,
    STATE_LOADED = 1,
    STATE_RUNNING = 2,
    STATE_FINISHED = 3,
};

inline constexpr int kRunStateCount = 4;
