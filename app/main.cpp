/*
 * Passes an optional genome argument on before InitInstance runs.
 */
#include "SequencerApp.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CSequencerApp app;
    // `sequencer GENOME` starts with that genome loaded.
    const QStringList arguments = QApplication::arguments();
    // Entry 0 is the program's name, so one argument gives size 2.
    if (arguments.size() > 1)
        app.SetStartGenome(arguments.at(1));
    app.InitInstance();
    return 0;
}
