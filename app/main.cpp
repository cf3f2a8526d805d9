#include "QuitSignals.h"
#include "SequencerApp.h"

#include "Version.h"

#include <QApplication>
#include <QStringList>

#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    // Answered before any window (or display) is needed.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << VersionText("sequencer");
        return 0;
    }
    QApplication application(argc, argv);
    CSequencerApp app;
    // `sequencer GENOME` starts with that genome loaded.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        app.SetStartGenome(arguments.at(1));
    app.InitInstance();
    // Ended by a signal: the process ends by it too, its files in order.
    EndByQuitSignal();
    return 0;
}
