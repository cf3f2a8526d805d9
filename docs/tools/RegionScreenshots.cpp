// Screenshots of the region window after a completed run: the whole 2 kb
// region, the same zoomed in to readable bases with a base explained, and the
// story of a read clicked there, taken from the X server's screen.
//
//     cmake --build --preset release --target region-screenshots
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/app/region-screenshots docs/screenshots [GENOME]
//
// Writes region-view.png, region-zoomed.png and read-story.png: the dialog's
// default parameters on GENOME (default: the bundled phage), the generator
// seeded from the clock as the program does.

#include "SequencerDlg.h"

#include "RunToEnd.h"
#include "ScreenGrab.h"

#include "LookInside.h"
#include "RegionDlg.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: region-screenshots OUTPUT_FOLDER [GENOME]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString genome = argc > 2 ? QString::fromLocal8Bit(argv[2]) : GenomeFolder() + "/lambda_virus.fa";

    CSequencerDlg dlg;
    if (!LoadAndRun(dlg, genome, "region-screenshots"))
        return 1;

    CLookInside* pLook = dlg.findChild<CLookInside*>(QStringLiteral("LookInside"));
    if (!pLook) {
        std::fprintf(stderr, "region-screenshots: the window has no region entry\n");
        return 1;
    }
    pLook->OpenRegion();
    CRegionDlg& region = *pLook->Region();
    region.move(40, 60);
    region.ShowRange(QStringLiteral("20001-22000"));
    WaitFor([&] { return !region.IsCollecting(); });
    QTest::qWait(500);
    bool bOk = SaveShot("region-screenshots", Grab(&region, true), out, "region-view.png");

    // Zoomed in to letters at the region's first scaffold error, which is then explained.
    CRegionPictureWidget& picture = region.Picture();
    const RegionPictureData& data = picture.Data();
    int q = data.nFrom + 60;
    for (size_t i = 0; i < data.genome.size(); ++i)
        if (data.scaffold[i] != data.genome[i]) {
            q = data.nFrom + static_cast<int>(i);
            break;
        }
    picture.Viewport().dPixelsPerBase = 12.0;
    picture.Viewport().dFirst = q - 30;
    picture.Zoom(1.0, CRegionPicture::kLabelWidth);
    QTest::qWait(300);
    region.OnClicked({RegionPictureHit::Base, q, -1});
    QTest::qWait(300);
    std::printf("%s\n", qPrintable(region.Message()));
    bOk &= SaveShot("region-screenshots", Grab(&region, true), out, "region-zoomed.png");

    // The story of the first read shown.
    if (!data.reads.empty()) {
        region.OnClicked({RegionPictureHit::Read, data.reads.front().nStart, 0});
        QTest::qWait(500);
        if (region.StoryWindow()) {
            region.StoryWindow()->move(80, 120);
            QTest::qWait(300);
            bOk &= SaveShot("region-screenshots", Grab(region.StoryWindow(), true), out, "read-story.png");
        }
    }
    return bOk ? 0 : 1;
}
