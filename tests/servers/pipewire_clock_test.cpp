// The game's clock on the PipeWire output: the real mixer and heard clock, a click
// track played as the game plays its song, and the position the beat clock reads
// held against when each click reached a recording sink on a server of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/pipewire/pipewire_output.h"
#include "platform/sound/sound.h"
#include "tests/servers/private_pipewire.h"
#include "tests/servers/recording_sink.h"

namespace plk {
namespace {

constexpr int Rate = 44100;
constexpr int ClickSpacing = Rate / 4;  // frames between clicks
constexpr int TrackFrames = Rate * 20;

// One reading of the position, as the beat clock takes it once a frame.
struct Reading {
    std::int64_t atNanos;
    int frame;
};

SoundHandle clickTrack() {
    std::vector<std::int16_t> samples(TrackFrames, 0);
    for (int f = 0; f < TrackFrames; f += ClickSpacing) {
        for (int i = 0; i < 4; ++i) samples[f + i] = 20000;
    }
    return mixerAddSound(std::move(samples), Rate);
}

struct ClockCase {
    const char* name;
    int quantum;               // 0: the graph's own choice
    std::int64_t deviceDelay;  // ns from the sink to the listener
};

class PipewireClock : public ::testing::TestWithParam<ClockCase> {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(test::startPipewire(why)) << why;
    }
    void TearDown() override {
        pipewireOutputClose();
        test::stopRecordingSink();
        test::stopPipewire();
        mixerReset();
    }
};

TEST_P(PipewireClock, ThePositionIsTheFrameReachingTheListener) {
    if (GetParam().quantum > 0) {
        ASSERT_TRUE(test::forceQuantum(GetParam().quantum));
    }
    ASSERT_TRUE(test::startRecordingSink("plk_recorder", GetParam().deviceDelay));
    ASSERT_TRUE(test::chooseDefaultSink("plk_recorder"));
    ASSERT_TRUE(test::awaitDefaultSink("plk_recorder"));
    mixerSetDeviceBuffering(true, Rate);  // as the game opens its output
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing);
    const SoundHandle track = clickTrack();
    playSound(track, 0, 100);

    // Read it every 2 ms for five seconds, as the game would at 500 frames a second.
    std::vector<Reading> readings;
    readings.reserve(4000);
    const std::int64_t start = monotonicNanos();
    while (monotonicNanos() - start < 5'000'000'000) {
        const std::int64_t now = monotonicNanos();
        readings.push_back({now, soundPositionAt(track, now)});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pipewireOutputClose();
    test::stopRecordingSink();

    int backwards = 0;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        if (readings[i].frame < readings[i - 1].frame) ++backwards;
    }
    EXPECT_EQ(backwards, 0) << "readings that went back";

    // From a second on, once the output has settled.
    const Reading* first = nullptr;
    for (const Reading& r : readings) {
        if (r.atNanos - start > 1'000'000'000) {
            first = &r;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    const Reading& last = readings.back();

    // Each click reached the listener when the position said its frame was heard.
    const std::vector<std::int64_t> clicks = test::recordedClickTimes(0.2f);
    std::vector<double> errorsMs;
    struct Heard {
        std::int64_t atNanos;
        double click;     // the click's frame in the track
        double position;  // what the position said then
    };
    std::vector<Heard> heard;
    for (const std::int64_t at : clicks) {
        if (at < first->atNanos || at > last.atNanos) continue;
        auto after = std::lower_bound(readings.begin(), readings.end(), at,
                                      [](const Reading& r, std::int64_t t) { return r.atNanos < t; });
        if (after == readings.begin() || after == readings.end()) continue;
        const Reading& a = *(after - 1);
        const Reading& b = *after;
        const double frame = a.frame + (b.frame - a.frame) * static_cast<double>(at - a.atNanos) / (b.atNanos - a.atNanos);
        const double click = std::round(frame / ClickSpacing) * ClickSpacing;
        errorsMs.push_back((frame - click) * 1000.0 / Rate);
        heard.push_back({at, click, frame});
    }
    ASSERT_GE(errorsMs.size(), 12u) << "the sink got too few clicks";
    std::sort(errorsMs.begin(), errorsMs.end());
    const double median = errorsMs[errorsMs.size() / 2];
    EXPECT_NEAR(median, 0.0, 2.0) << "ms, median of the position at a click less the click (" << errorsMs.size()
                                  << " clicks)";
    EXPECT_NEAR(errorsMs.front(), 0.0, 5.0) << "ms, the earliest";
    EXPECT_NEAR(errorsMs.back(), 0.0, 5.0) << "ms, the latest";

    // The song plays at full speed (a cycle a busy machine misses now and then slows
    // the sound a little; a buffer too small for the cycle would slow it by half), and
    // the position rises with the sound.
    const double seconds = (heard.back().atNanos - heard.front().atNanos) * 1e-9;
    const double soundRate = (heard.back().click - heard.front().click) / seconds;
    const double positionRate = (heard.back().position - heard.front().position) / seconds;
    EXPECT_NEAR(soundRate, Rate, Rate * 0.1) << "frames of the song heard a second";
    EXPECT_NEAR(positionRate, soundRate, soundRate * 0.001) << "frames a second the position rose";
}

const ClockCase clockCases[] = {
    {"graph_choice", 0, 0},
    {"quantum_1024", 1024, 0},
    {"quantum_1024_device_delay_30ms", 1024, 30'000'000},
};
INSTANTIATE_TEST_SUITE_P(Graph, PipewireClock, ::testing::ValuesIn(clockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

}  // namespace
}  // namespace plk
