#pragma once

#include <QString>

/// \brief The program: the splash window, then the main window.
class CSequencerApp
{
public:
    /// \brief The genome file named on the command line, loaded once the
    /// main window shows (empty: none).
    void SetStartGenome(QString path) { m_startGenome = std::move(path); }

    /// \brief Shows the splash until it is dismissed, then runs the main
    /// window until it is closed. Returns false: the program then ends.
    bool InitInstance();

private:
    QString m_startGenome;
};
