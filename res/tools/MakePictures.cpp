// Draws the program's own pictures: the Main Button's four faces (each also
// at 2x and 3x, for the page on dense screens), the splash picture of a DNA
// double helix and the window icon. They are committed as
// PNG files in res/; run this again only to change them:
//
//     cmake --build --preset release --target make-pictures
//     QT_QPA_PLATFORM=offscreen ./build/release/app/make-pictures res
//     QT_QPA_PLATFORM=offscreen ./build/release/app/make-pictures --icons packaging/icons
//
// Everything is computed, nothing is random, so a rerun gives the same files.

#include "StateColours.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

QColor Darker(COLORREF c, double f)
{
    return QColor(static_cast<int>(GetRValue(c) * f), static_cast<int>(GetGValue(c) * f),
                  static_cast<int>(GetBValue(c) * f));
}

// A button face: the state's word in capitals on the state's fill, inside a
// border of diagonal stripes in the state's bright frame colour and a dark
// shade of its fill. Drawn without antialiasing, so the face keeps to a
// handful of colours; \p nScale device pixels a face pixel (the page shows
// the 2x and 3x faces on screens of that density).
QImage DrawButtonFace(int state, int nScale = 1)
{
    constexpr int kSize = 74;
    constexpr int kBorder = 7;
    const PanelColours& colours = kStateColours[static_cast<std::size_t>(state)];

    QImage image(kSize * nScale, kSize * nScale, QImage::Format_RGB32);
    image.fill(ToQColor(colours.fill));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(nScale, nScale);

    // Stripes at 45 degrees, 4 pixels wide, clipped to the border ring.
    QPainterPath ring;
    ring.addRect(0, 0, kSize, kSize);
    QPainterPath field;
    field.addRect(kBorder, kBorder, kSize - 2 * kBorder, kSize - 2 * kBorder);
    p.setClipPath(ring.subtracted(field));
    p.fillRect(0, 0, kSize, kSize, Darker(colours.fill, 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(colours.frame));
    for (int offset = -kSize; offset < kSize * 2; offset += 8) {
        const QPointF band[4] = {{double(offset), 0.0},
                                 {double(offset + 4), 0.0},
                                 {double(offset + 4 - kSize), double(kSize)},
                                 {double(offset - kSize), double(kSize)}};
        p.drawPolygon(band, 4);
    }
    p.setClipping(false);

    // A dark line between the border and the field.
    p.setPen(Darker(colours.fill, 0.35));
    p.setBrush(Qt::NoBrush);
    p.drawRect(kBorder - 1, kBorder - 1, kSize - 2 * kBorder + 1, kSize - 2 * kBorder + 1);

    // The word, one or two lines, as large as fits the field.
    const QStringList lines = QString::fromLatin1(kButtonWords[static_cast<std::size_t>(state)]).split('\n');
    const int room = kSize - 2 * kBorder - 4;
    QFont font("Liberation Sans");
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    int pixelSize = 20;
    for (; pixelSize > 6; --pixelSize) {
        font.setPixelSize(pixelSize);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
            return metrics.horizontalAdvance(line) <= room;
        });
        if (fits && metrics.height() * lines.size() <= room)
            break;
    }
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(ToQColor(colours.text));
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    const int top = (kSize - lineHeight * static_cast<int>(lines.size())) / 2;
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(0, top + i * lineHeight, kSize, lineHeight), Qt::AlignCenter, lines[i]);
    return image;
}

// One ball of the ball-and-stick helix model, drawn back to front by depth.
struct Ball
{
    QPointF centre;
    double radius;
    QColor colour;
    double depth;  // -1 at the back, +1 at the front
};

void PaintBalls(QPainter& p, std::vector<Ball>& balls)
{
    std::stable_sort(balls.begin(), balls.end(), [](const Ball& a, const Ball& b) { return a.depth < b.depth; });
    for (const Ball& ball : balls) {
        // Farther balls are dimmer; each is lit from the upper left.
        const double light = 0.55 + 0.45 * (ball.depth + 1.0) / 2.0;
        const QColor base = QColor::fromRgbF(static_cast<float>(ball.colour.redF() * light),
                                             static_cast<float>(ball.colour.greenF() * light),
                                             static_cast<float>(ball.colour.blueF() * light));
        QRadialGradient gradient(ball.centre - QPointF(ball.radius * 0.35, ball.radius * 0.35), ball.radius * 1.3);
        gradient.setColorAt(0.0, base.lighter(170));
        gradient.setColorAt(0.5, base);
        gradient.setColorAt(1.0, base.darker(220));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(ball.centre, ball.radius, ball.radius);
    }
}

// A double helix along the segment from `from` to `to`: two backbones of
// balls half a turn apart, and a base pair every tenth of a turn drawn as
// a row of smaller balls whose two halves carry the colours of the pair.
void AddHelix(std::vector<Ball>& balls, QPointF from, QPointF to, double radius, double turns, double ballRadius)
{
    const QPointF axis = to - from;
    const double length = std::hypot(axis.x(), axis.y());
    const QPointF normal(-axis.y() / length, axis.x() / length);
    const QColor backbone[2] = {QColor(150, 200, 255), QColor(255, 170, 90)};
    // A-T green and red, C-G blue and yellow; the sequence is a fixed pattern.
    const QColor pairColours[4][2] = {{QColor(60, 200, 90), QColor(230, 60, 60)},
                                      {QColor(230, 60, 60), QColor(60, 200, 90)},
                                      {QColor(70, 110, 255), QColor(250, 220, 50)},
                                      {QColor(250, 220, 50), QColor(70, 110, 255)}};
    const char* pattern = "GATTACACGTTGCAAGCTTAGCGGATCCATGCAT";

    const int steps = static_cast<int>(length / (ballRadius * 0.55));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double phase = 2.0 * kPi * turns * t;
        const QPointF centre = from + axis * t;
        for (int strand = 0; strand < 2; ++strand) {
            const double a = phase + strand * kPi;
            const double depth = std::cos(a);
            balls.push_back({centre + normal * (radius * std::sin(a)), ballRadius * (1.0 + 0.2 * depth),
                             backbone[strand], depth});
        }
    }

    const int pairs = static_cast<int>(turns * 10.0);
    for (int k = 0; k < pairs; ++k) {
        const double t = (k + 0.5) / pairs;
        const double phase = 2.0 * kPi * turns * t;
        const QPointF centre = from + axis * t;
        const QPointF ends[2] = {centre + normal * (radius * std::sin(phase)),
                                 centre + normal * (radius * std::sin(phase + kPi))};
        const double depths[2] = {std::cos(phase), std::cos(phase + kPi)};
        int kind = 0;
        switch (pattern[k % 34]) {
        case 'A': kind = 0; break;
        case 'T': kind = 1; break;
        case 'C': kind = 2; break;
        default: kind = 3; break;
        }
        constexpr int kRungBalls = 14;
        for (int j = 1; j < kRungBalls; ++j) {
            const double u = static_cast<double>(j) / kRungBalls;
            const double depth = depths[0] + (depths[1] - depths[0]) * u;
            balls.push_back({ends[0] + (ends[1] - ends[0]) * u, ballRadius * 0.5 * (1.0 + 0.2 * depth),
                             pairColours[kind][u < 0.5 ? 0 : 1], depth - 0.01});
        }
    }
}

QImage DrawSplash()
{
    constexpr int kWidth = 522;
    constexpr int kHeight = 354;
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(16, 28, 78));
    sky.setColorAt(1.0, QColor(2, 4, 24));
    p.fillRect(image.rect(), sky);

    // A faint grid, as on a sequencing gel's scale.
    p.setPen(QColor(40, 56, 110));
    for (int x = 0; x < kWidth; x += 29)
        p.drawLine(x, 0, x, kHeight);
    for (int y = 0; y < kHeight; y += 29)
        p.drawLine(0, y, kWidth, y);

    std::vector<Ball> balls;
    AddHelix(balls, QPointF(-20, 250), QPointF(545, 150), 62.0, 3.2, 8.0);
    PaintBalls(p, balls);

    QFont title("Liberation Sans");
    title.setBold(true);
    title.setPixelSize(30);
    p.setFont(title);
    const QRect titleBox(24, 18, kWidth - 48, 40);
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(titleBox.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, "Scaffold Consensus");
    p.setPen(QColor(255, 255, 255));
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, "Scaffold Consensus");
    QFont subtitle("Liberation Sans");
    subtitle.setPixelSize(18);
    p.setFont(subtitle);
    p.setPen(QColor(190, 210, 255));
    p.drawText(QRect(26, 56, kWidth - 48, 26), Qt::AlignLeft | Qt::AlignVCenter, "Genome Sequencing Algorithm");
    subtitle.setPixelSize(13);
    p.setFont(subtitle);
    p.setPen(QColor(150, 170, 220));
    p.drawText(QRect(26, kHeight - 36, 380, 20), Qt::AlignLeft | Qt::AlignVCenter,
               "A shotgun sequencing simulator");
    return image;
}

// The icon is drawn on a 32-pixel grid and scaled to \p nSize: the window
// uses 32, the desktop's menus the usual icon-theme sizes.
QImage DrawIcon(int nSize = 32)
{
    QImage image(nSize, nSize, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 96));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(nSize / 32.0, nSize / 32.0);
    std::vector<Ball> balls;
    AddHelix(balls, QPointF(16, -4), QPointF(16, 36), 8.5, 1.6, 2.6);
    PaintBalls(p, balls);
    return image;
}

bool Save(const QImage& image, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name + ".png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "make-pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == "--icons") {
        // The desktop icons, icon-N.png for each size an icon theme expects.
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        bool ok = true;
        for (int nSize : {16, 22, 24, 32, 48, 64, 128, 256})
            ok = Save(DrawIcon(nSize), dir, QString("icon-%1").arg(nSize)) && ok;
        return ok ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures OUTPUT_FOLDER\n       make-pictures --icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (int state = 0; state < kRunStateCount; ++state) {
        const QString name = kButtonFaceNames[static_cast<std::size_t>(state)];
        ok = Save(DrawButtonFace(state), dir, name) && ok;
        for (int nScale : {2, 3})
            ok = Save(DrawButtonFace(state, nScale), dir, QString("%1@%2x").arg(name).arg(nScale)) && ok;
    }
    ok = Save(DrawSplash(), dir, "IDB_SPLASH") && ok;
    ok = Save(DrawIcon(), dir, "IDR_MAINFRAME") && ok;
    return ok ? 0 : 1;
}
