// The frame sequence, bar by bar: which animation frame shows on each of a bar's
// sixteen steps. "a-b" runs frames a to b on consecutive steps, "axn" holds frame a
// for n steps, a lone number is one step.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <array>

#include "assetgen/common/chart.h"

namespace plk::gen {
namespace {

// One bar of the song and its run list. The bar number must equal the entry's position in the
// table; buildSequence aborts otherwise.
struct SequenceBar {
    int bar;
    const char* frames;
};

// The song opens and closes on the cloud clip (frames 0-15), the title's loop too.
constexpr SequenceBar sequenceBars[] = {
    {0, "8-15 0-7"},
    {1, "8-11 32x8 33 34x3"},
    {2, "8-15 0-7"},
    {3, "8-15 0-5 35x2"},
    {4, "36-39 37 35 38 36 39x2 36x3 39x2 35"},
    {5, "36 37x2 38 39 35x2 38 37 36 37 40 41x2 42x2"},
    {6, "41 36x2 35 37x3 35-39 39x2 38 37"},
    {7, "37 35-37 37 41 40x2 42x4 41x4"},
    {8, "32-34 33 32-34 34 96-102 102"},
    {9, "35-38 40-42 42 104-110 110"},
    {10, "32-34 33 32-34 34 96-102 102"},
    {11, "35-38 40-42 42 104-109 111x2"},
    {12, "48-56 56 58x2 61x2 63x2"},
    {13, "112 113 112 113 112-116 116 117x2 118x2 119x2"},
    {14, "80-88 88 85x2 82x2 83x2"},
    {15, "208-216 216 218x2 219x2 220 43"},
    {16, "44 45x2 46x2 47 43-46 46 44x4 80"},
    {17, "81x2 82-86 86-88 84 85 84 85 84 85"},
    {18, "84 163 160-166 166 167x2 160x4"},
    {19, "161x2 168-174 174 175x2 168x4"},
    {20, "169x2 193 192-197 197 198x2 199x4"},
    {21, "192x2 201 200-205 205 206x2 207x3 200"},
    {22, "200 76 79 77 78 76 77 79 78 77x2 79x2 240-242"},
    {23, "243-255 255x2 128"},
    {24, "129x2 130-132 132-134 134-136 136x2 137 138 208"},
    {25, "209x2 210-212 212-214 214 215 219x4 220 35"},
    {26, "39x2 37 38 36x2 35 40x2 41 42x4 41 120"},
    {27, "121x2 122-124 124 125 122x2 126 127x3 222 223 222"},
    {28, "221 222 68x2 69-72 70 72-75 75x2 179"},
    {29, "180-183 179 183 180 181 183x2 179 180x4 183"},
    {30, "241-247 247 225-231 231"},
    {31, "249-255 255 233-239 239"},
    {32, "33 34 33 34 33 34 33x2 96-102 102"},
    {33, "35-38 40-42 42 104-109 111x2"},
    {34, "221-223 222 221-223 222 221-223 222 221-223 222"},
    {35, "221-223 222 221 222 184-191 191x2"},
    {36, "128-132 132-135 135-138 141-143"},
    {37, "232-236 236-239 239 214-216 216 211 210"},
    {38, "50-54 54-57 57 60-62 62x2 63"},
    {39, "24-28 28-31 31 28 25 28x3 29"},
    {40, "45 46 45 46 45 46x2 47 43x2 46 45x3 47x2"},
    {41, "112 113 112 113 112 113x2 114 115x2 116 117x3 118 119"},
    {42, "144-149 149-151 151-153 153x2 157 158"},
    {43, "215 216 220 218 215 219x2 123 124x2 125 126x3 127x2"},
    {44, "8-15 0-7"},
    {45, "8-15 0-7"},
};

// Prints the bar and the reason, then aborts, so a mistake in the table stops the generator before
// any sequence is handed out.
[[noreturn]] void badBar(int bar, const char* why) {
    std::fprintf(stderr, "frame sequence: bar %d: %s\n", bar, why);
    std::abort();
}

// Expands each bar's run list into consecutive entries of one flat array, where bar b owns entries
// b * 16 to b * 16 + 15. In bar 12, "48-56 56 58x2 61x2 63x2" gives 9 + 1 + 2 + 2 + 2 = 16 steps,
// written to entries 192 to 207.
std::array<std::int32_t, songSteps> buildSequence() {
    std::array<std::int32_t, songSteps> steps{};
    int expectedBar = 0;
    for (const SequenceBar& b : sequenceBars) {
        // The counter moves on with every entry, so a repeated, skipped or swapped bar fails here.
        if (b.bar != expectedBar++) badBar(b.bar, "bars out of order");
        int step = b.bar * stepsPerBar;
        const int end = step + stepsPerBar;
        const char* p = b.frames;
        while (*p) {
            if (*p == ' ') { ++p; continue; }
            char* next = nullptr;
            const long first = std::strtol(p, &next, 10);
            // strtol leaves next at p when it finds no digits. Without this check a stray
            // character would be read as frame 0.
            if (next == p) badBar(b.bar, "expected a frame number");
            p = next;
            // These defaults make a lone number a run of one frame for one step. "96-102" changes
            // only last and gives seven steps; "58x2" changes only count and gives two.
            long last = first, count = 1;
            if (*p == '-') {
                last = std::strtol(p + 1, &next, 10);
                p = next;
            } else if (*p == 'x') {
                count = std::strtol(p + 1, &next, 10);
                p = next;
            }
            // Frames run from 0 to 255, sixteen clips of sixteen. Runs can only rise, so a step
            // backwards has to start a new item, as in "37 35-37".
            if (first < 0 || last > 255 || last < first || count < 1) badBar(b.bar, "bad run");
            for (long f = first; f <= last; ++f) {
                for (long n = 0; n < count; ++n) {
                    // Tested before the write, so a bar that is too long cannot spill into the
                    // steps of the next one.
                    if (step >= end) badBar(b.bar, "more than 16 steps");
                    steps[step++] = std::int32_t(f);
                }
            }
        }
        // A short bar would leave its last steps at the array's initial 0, which is itself a valid
        // frame and so would pass unnoticed.
        if (step != end) badBar(b.bar, "fewer than 16 steps");
    }
    // After the loop expectedBar equals the number of entries accepted, so this catches a table
    // that stops before bar 45.
    if (expectedBar != songBars) badBar(expectedBar, "missing bars");
    return steps;
}

}  // namespace

// The table is parsed and checked on the first call only; later calls return a reference to the
// same array, which lives until the program ends.
const std::array<std::int32_t, songSteps>& frameSequenceSteps() {
    static const std::array<std::int32_t, songSteps> steps = buildSequence();
    return steps;
}

}  // namespace plk::gen
