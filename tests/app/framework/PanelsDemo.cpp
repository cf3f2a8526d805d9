// Renders a few of the dialog's framed panels, as the frame controls show
// them, into one PNG: labels, the status in each run state's colours, the
// file name, the genome size, the elapsed time and a heading.
//
//   panels_demo OUTPUT.png     (runs on Qt's offscreen platform)

#include "ElapsedTime.h"
#include "FrameControl.h"
#include "PanelText.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cstdio>

namespace {

struct PanelColors
{
    COLORREF fill, frame, text;
};

constexpr PanelColors kLabel{RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0)};
constexpr PanelColors kValue{kValuePanelBackground, kValuePanelFrame, kValuePanelText};
constexpr PanelColors kStates[4] = {{RGB(0, 0, 212), RGB(0, 0, 255), RGB(255, 255, 255)},
                                    {RGB(0, 212, 0), RGB(0, 255, 0), RGB(255, 255, 255)},
                                    {RGB(212, 0, 0), RGB(255, 0, 0), RGB(255, 255, 255)},
                                    {RGB(212, 212, 0), RGB(255, 255, 0), RGB(0, 0, 0)}};
const char* const kStatusTexts[4] = {"No Genome Loaded", "Genome Loaded & Ready For Assembly",
                                     "Scaffold Consensus Algorithm Running",
                                     "The Genome Was Solved: 99.987% Accurate."};

/// A frame control at a place and size given in dialog units.
CFrameControl* AddFrame(QWidget* dialog, int x, int y, int width, int height)
{
    auto* frame = new CFrameControl(dialog);
    // Dialog units at the 8-point dialog font's base units (6 x 13 pixels
    // per 4 x 8 units), each of the four on its own, truncated.
    frame->setGeometry(x * 6 / 4, y * 13 / 8, width * 6 / 4, height * 13 / 8);
    return frame;
}

void Draw(CFrameControl* frame, const char* text, int points, bool bold, const PanelColors& colors)
{
    DrawPanelText(*frame, QString::fromUtf8(text), points, colors.fill, colors.text, colors.frame, bold, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: panels_demo OUTPUT.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);

    QWidget dialog;
    dialog.setAutoFillBackground(true);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, QColor(212, 208, 200));
    dialog.setPalette(palette);
    dialog.resize(700 * 6 / 4, 250 * 13 / 8);

    // The status label and the status in each run state, one under another.
    for (int state = 0; state < 4; ++state) {
        const int y = 7 + 38 * state;
        Draw(AddFrame(&dialog, 7, y, 122, 32), "Status:", 14, true, kLabel);
        Draw(AddFrame(&dialog, 141, y, 546, 32), kStatusTexts[state], 16, true, kStates[state]);
    }
    // File name and genome size with their labels.
    Draw(AddFrame(&dialog, 7, 162, 122, 32), "File Name:", 14, false, kLabel);
    Draw(AddFrame(&dialog, 142, 162, 181, 32), "lambda_virus.fa", 16, true, kValue);
    Draw(AddFrame(&dialog, 7, 204, 122, 32), "Genome Size:", 14, false, kLabel);
    Draw(AddFrame(&dialog, 142, 204, 181, 30), "48502", 16, true, kValue);
    // The elapsed time with its label, and a heading.
    Draw(AddFrame(&dialog, 371, 162, 309, 32), "Statistics:", 14, true, kStates[2]);
    Draw(AddFrame(&dialog, 386, 204, 137, 30), "Elapsed Time:", 14, false, kLabel);
    DrawElapsedTime(*AddFrame(&dialog, 533, 204, 137, 30), 3725.5);

    dialog.show();
    QApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "panels_demo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
