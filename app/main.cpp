#include "SequencerApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CSequencerApp app;
    app.InitInstance();
    return 0;
}
