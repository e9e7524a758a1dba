// The tempo, chart and frame-sequence tables as the build writes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the two binary tables against values written out by hand. Each test reads its file afresh
// into 32-bit integers and asserts the size before indexing, so a missing file, which reads as
// empty, stops the test there. The chart is compared step by step with `expectedBeats` and then
// checked separately for its first beat, last beat and bar ends. The frame sequence is sampled at
// chosen bars and then scanned as a whole for the frames it uses.
std::vector<std::int32_t> readInt32File(const std::string& name) {
    std::ifstream in(std::string(PLK_ASSET_DIR) + "/" + name, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int32_t> values;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        // The bytes are joined as unsigned values, low byte first, because shifting a promoted
        // byte of 128 or more by 24 would overflow a signed int. The final cast restores the sign:
        // four bytes of 255 become -1.
        values.push_back(static_cast<std::int32_t>(std::uint32_t(bytes[i]) | std::uint32_t(bytes[i + 1]) << 8 |
                                                   std::uint32_t(bytes[i + 2]) << 16 |
                                                   std::uint32_t(bytes[i + 3]) << 24));
    }
    if (bytes.size() % 4 != 0) values.push_back(-999);  // a torn value shows as a size mismatch
    return values;
}

// Bars count from 0 and positions are sixteenths from 0 to 15, so a beat's step is bar * 16 +
// position.
struct BarBeats {
    int bar;
    std::vector<int> positions;
};

// The beats of the song, bar by bar, as a player learns them.
const std::vector<BarBeats> expectedBeats = {
    {8, {8, 9, 10, 11, 12, 13, 14}},   {9, {8, 9, 10, 11, 12, 13, 14}},
    {10, {8, 9, 10, 11, 12, 13, 14}},  {11, {8, 9, 10, 11, 12, 13, 14}},
    {13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14}}, {15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14}},
    {19, {2, 3, 4, 5, 6, 7, 8, 10, 12}}, {21, {2, 3, 4, 5, 6, 7, 8, 10, 12}},
    {24, {15}}, {26, {15}},
    {25, {0, 2, 3, 4, 6, 7, 9, 10}}, {27, {0, 2, 3, 4, 6, 7, 9, 10}},
    {30, {8, 9, 10, 11, 12, 13, 14}}, {31, {8, 9, 10, 11, 12, 13, 14}},
    {32, {8, 9, 10, 11, 12, 13, 14}}, {33, {8, 9, 10, 11, 12, 13, 14}},
    {37, {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12}}, {39, {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12}},
    {41, {0, 1, 2, 3, 4, 5, 7, 8, 10, 11}}, {43, {0, 1, 2, 3, 4, 5, 7, 8, 10, 11}},
};

TEST(TempoChartTable, HoldsTempoThenTheWholeChart) {
    const std::vector<std::int32_t> table = readInt32File("tempoChart.bin");
    // The loop below reads up to `table[2048]`, so a wrong size has to end the test here.
    ASSERT_EQ(table.size(), 1u + 2048u) << "8,196 bytes: the tempo and 2,048 steps";
    EXPECT_EQ(table[0], 75);

    std::vector<std::int32_t> expected(2048, 0);
    for (const BarBeats& b : expectedBeats) {
        // Bar 8, position 8 becomes step 136, which the file holds at `table[137]` because the
        // tempo comes first. The rows may stand in any order, as bars 24 to 27 do.
        for (int p : b.positions) expected[b.bar * 16 + p] = 1;
    }
    int beats = 0;
    for (int s = 0; s < 2048; ++s) {
        EXPECT_EQ(table[1 + s], expected[s]) << "step " << s;
        // Adding the values counts the beats only because the line above expects each one to be 0
        // or 1.
        beats += table[1 + s];
    }
    EXPECT_EQ(beats, 158);
}

TEST(TempoChartTable, BeatsStayInsideTheJudgedSteps) {
    const std::vector<std::int32_t> table = readInt32File("tempoChart.bin");
    ASSERT_EQ(table.size(), 2049u);
    int first = -1, last = -1;
    for (int s = 0; s < 2048; ++s) {
        if (table[1 + s] == 0) continue;
        EXPECT_EQ(table[1 + s], 1) << "step " << s;
        if (first < 0) first = s;
        last = s;
    }
    // Step 136 is bar 8, position 8.
    EXPECT_EQ(first, 136);
    // Step 699 is bar 43, position 11, since 43 * 16 + 11 = 699.
    EXPECT_EQ(last, 699);
    // The only beats on the last sixteenth of a bar lead into the syncopated bars.
    for (int s = 15; s < 736; s += 16) EXPECT_EQ(table[1 + s], (s == 399 || s == 431) ? 1 : 0) << "step " << s;
}

// A run of consecutive frames starting at `firstStep`; each case below covers one bar of sixteen
// steps.
struct SequenceCase {
    int firstStep;
    std::vector<int> frames;
};

TEST(FrameSequenceTable, RunsHoldsAndRocksWhereTheSongHasThem) {
    const std::vector<std::int32_t> seq = readInt32File("frameSequence.bin");
    // This table has no leading value, so step `s` is `seq[s]` and not `1 + s` as in the chart.
    // Its 736 steps make 46 bars, and the last case ends exactly at step 735.
    ASSERT_EQ(seq.size(), 736u) << "2,944 bytes: one frame per step";
    const std::vector<SequenceCase> cases = {
        {0, {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7}},           // bar 0: the cloud loop
        {16, {8, 9, 10, 11, 32, 32, 32, 32, 32, 32, 32, 32, 33, 34, 34, 34}},   // bar 1: held frames
        {128, {32, 33, 34, 33, 32, 33, 34, 34, 96, 97, 98, 99, 100, 101, 102, 102}},  // bar 8
        {368, {243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 255, 255, 128}},  // bar 23
        {544, {221, 222, 223, 222, 221, 222, 223, 222, 221, 222, 223, 222, 221, 222, 223, 222}},  // bar 34
        {704, {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7}},         // bars 44, 45: the ending
        {720, {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const SequenceCase& c : cases) {
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(seq[c.firstStep + i], c.frames[i]) << "step " << c.firstStep + i;
        }
    }
}

TEST(FrameSequenceTable, NamesEveryFrameButTheThirtyTwoSpares) {
    const std::vector<std::int32_t> seq = readInt32File("frameSequence.bin");
    ASSERT_EQ(seq.size(), 736u);
    std::vector<bool> used(256, false);
    for (std::int32_t f : seq) {
        // These must be fatal, since the value indexes `used` just below.
        ASSERT_GE(f, 0);
        ASSERT_LE(f, 255);
        used[f] = true;
    }
    std::vector<int> unused;
    // Going upwards leaves `unused` sorted, as the comparison with the ascending list of spares
    // needs.
    for (int f = 0; f < 256; ++f) {
        if (!used[f]) unused.push_back(f);
    }
    const std::vector<int> spares = {16, 17, 18, 19, 20, 21, 22, 23, 59, 64, 65, 66, 67, 89, 90, 91,
                                     92, 93, 94, 95, 103, 139, 140, 154, 155, 156, 159, 176, 177, 178, 217, 224};
    // Equality works both ways: it fails if a spare comes into use and also if one of the other
    // 224 frames drops out of the sequence.
    EXPECT_EQ(unused, spares);
}

}  // namespace
