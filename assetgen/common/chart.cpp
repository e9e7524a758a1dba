// The chart, bar by bar: sixteen characters per bar, 'x' a beat to press, '.' a rest.
// Bars not listed hold no beat (the intro, the breaks and the ending).
#include "assetgen/common/chart.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plk::gen {
namespace {

struct ChartBar {
    int bar;
    const char* steps;  // 16 characters
};

// Verses: runs of sixteenths (bars 8-11, 30-33); hooks: long phrases (13, 15, 37, 39,
// 41, 43); the syncopated answer of 25 and 27, each led in by the last sixteenth before.
constexpr ChartBar chartBars[] = {
    {8,  "........xxxxxxx."},
    {9,  "........xxxxxxx."},
    {10, "........xxxxxxx."},
    {11, "........xxxxxxx."},
    {13, "xxxxxxxxx.x.x.x."},
    {15, "xxxxxxxxx.x.x.x."},
    {19, "..xxxxxxx.x.x..."},
    {21, "..xxxxxxx.x.x..."},
    {24, "...............x"},
    {25, "x.xxx.xx.xx....."},
    {26, "...............x"},
    {27, "x.xxx.xx.xx....."},
    {30, "........xxxxxxx."},
    {31, "........xxxxxxx."},
    {32, "........xxxxxxx."},
    {33, "........xxxxxxx."},
    {37, "xxxxx.xxx.xxx..."},
    {39, "xxxxx.xxx.xxx..."},
    {41, "xxxxxx.xx.xx...."},
    {43, "xxxxxx.xx.xx...."},
};

std::array<std::int32_t, chartEntries> buildChart() {
    std::array<std::int32_t, chartEntries> chart{};
    for (const ChartBar& b : chartBars) {
        if (std::strlen(b.steps) != stepsPerBar) {
            std::fprintf(stderr, "chart: bar %d does not have 16 steps\n", b.bar);
            std::abort();
        }
        for (int p = 0; p < stepsPerBar; ++p) {
            if (b.steps[p] == 'x') chart[b.bar * stepsPerBar + p] = 1;
        }
    }
    return chart;
}

}  // namespace

const std::array<std::int32_t, chartEntries>& beatSteps() {
    static const std::array<std::int32_t, chartEntries> chart = buildChart();
    return chart;
}

}  // namespace plk::gen
