// The cost of the panels' drawing: number formatting, the elapsed-time text
// and DrawPanelText at the dialog's panel sizes, up to one repaint's twenty
// panels (the ticker repaints every 50 ms).
//
//   draw_bench [--benchmark_filter=...]     (runs on Qt's offscreen platform)

#include "ElapsedTime.h"
#include "FormatNumber.h"
#include "ImageTarget.h"
#include "PanelText.h"

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

struct FigureCase
{
    double value;
    int decimals;
    const char* text;
};

// Typical figures: a genome size, a count, the coverage, a percentage and
// the accuracy.
constexpr FigureCase kFigures[] = {{4938920.0, 0, "4938920"},
                                   {123456.0, 0, "123456"},
                                   {3.14159, 2, "3.14"},
                                   {87.25, 1, "87.2"},
                                   {99.987, 3, "99.987"}};

void BM_FormatNumber(benchmark::State& state)
{
    const FigureCase& figure = kFigures[state.range(0)];
    if (FormatNumber(figure.value, figure.decimals) != QLatin1String(figure.text)) {
        state.SkipWithError("wrong text: refusing to time it");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(FormatNumber(figure.value, figure.decimals));
    state.SetLabel(figure.text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber)->DenseRange(0, 4);

// Baseline: the C library's correctly rounded fixed notation (which rounds
// halves to even and follows the locale, so it is not a substitute).
void BM_SnprintfBaseline(benchmark::State& state)
{
    const FigureCase& figure = kFigures[state.range(0)];
    char buffer[64];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.*f", figure.decimals, figure.value);
        benchmark::DoNotOptimize(QString::fromLatin1(buffer));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnprintfBaseline)->DenseRange(0, 4);

void BM_ElapsedTimeText(benchmark::State& state)
{
    if (ElapsedTimeText(3725.5) != QLatin1String("0 : 01 : 02 : 05 . 50")) {
        state.SkipWithError("wrong text: refusing to time it");
        return;
    }
    double seconds = 3725.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ElapsedTimeText(seconds));
        seconds += 0.05;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ElapsedTimeText);

// Client sizes in pixels of the dialog's frames: a label (122 x 32 dialog
// units), a figure (137 x 30), the status (546 x 32).
struct PanelCase
{
    int width, height, points;
    const char* text;
};
constexpr PanelCase kPanels[] = {{181, 50, 14, "Reads Mapped:"},
                                 {203, 46, 16, "1234567 (87.2%)"},
                                 {817, 50, 16, "Scaffold Consensus Algorithm Running"}};

void BM_DrawPanelText(benchmark::State& state)
{
    const PanelCase& panel = kPanels[state.range(0)];
    CImageTarget target(panel.width, panel.height);
    const QString text = QString::fromLatin1(panel.text);
    for (auto _ : state)
        DrawPanelText(target, text, panel.points, kValuePanelBackground, kValuePanelText, kValuePanelFrame, true, 1);
    if (target.LastImage().size() != QSize(panel.width, panel.height)) state.SkipWithError("no picture handed over");
    state.SetLabel(std::to_string(panel.width) + "x" + std::to_string(panel.height));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawPanelText)->DenseRange(0, 2);

// One repaint's twenty panels: nine labels, four headings and status texts,
// seven figures with the elapsed time.
void BM_TwentyPanels(benchmark::State& state)
{
    CImageTarget label(181, 50), figure(203, 46), status(817, 50), heading(461, 50);
    double seconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < 9; ++i)
            DrawPanelText(label, QStringLiteral("Genome Size:"), 14, RGB(212, 208, 200), RGB(0, 0, 0),
                          RGB(255, 255, 255), false, 1);
        DrawPanelText(status, QStringLiteral("Scaffold Consensus Algorithm Running"), 16, RGB(212, 0, 0),
                      RGB(255, 255, 255), RGB(255, 0, 0), true, 1);
        for (int i = 0; i < 2; ++i)
            DrawPanelText(heading, QStringLiteral("Statistics:"), 14, RGB(212, 0, 0), RGB(255, 255, 255),
                          RGB(255, 0, 0), true, 1);
        for (int i = 0; i < 7; ++i)
            DrawPanelText(figure, FormatNumber(1234567.0 + i, 0), 16, kValuePanelBackground, kValuePanelText,
                          kValuePanelFrame, true, 1);
        DrawElapsedTime(figure, seconds += 0.05);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_TwentyPanels);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
