#pragma once

/// \brief The program: the splash window, then the main window.
class CSequencerApp
{
public:
    /// \brief Shows the splash until it is dismissed, then runs the main
    /// window until it is closed. Returns false: the program then ends.
    bool InitInstance();
};
