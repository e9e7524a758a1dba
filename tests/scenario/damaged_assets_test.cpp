// Every embedded item read at run time, damaged: the game still starts, loads, shows
// the title, starts a game and plays it, and Escape quits with exit code 0. Each item
// is replaced in turn by garbage of its own size, by its first half, and by its own
// first 64 bytes followed by garbage (a header that reads, then nonsense).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/asset_views.h"
#include "game/game_state.h"
#include "game/shutdown.h"
#include "scenario_support.h"

namespace plk {
namespace {

constexpr int keyEscape = 1, keyLeftCtrl = 29, keyLeftShift = 42;
constexpr int audioPerFrame = 735;  // sample frames of a 60 Hz frame at 44.1 kHz
constexpr int playFrames = 240;     // frames of play, four seconds of the song
constexpr std::size_t keptHeader = 64;  // bytes kept of a garbled item

enum class Damage { Garbage, FirstHalf, GarbledBody };

struct DamagedItem {
    AssetView view;
    const char* name;
    Damage damage;
};

std::vector<unsigned char> damaged(const EmbeddedItem& item, Damage damage) {
    std::vector<unsigned char> bytes(item.data, item.data + item.size);
    if (damage == Damage::FirstHalf) {
        bytes.resize(item.size / 2);
        return bytes;
    }
    std::uint32_t seed = 2463534242u;
    for (std::size_t i = damage == Damage::GarbledBody ? keptHeader : 0; i < bytes.size(); ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        bytes[i] = static_cast<unsigned char>(seed);
    }
    return bytes;
}

const char* damageName(Damage d) {
    return d == Damage::Garbage ? "Garbage" : d == Damage::FirstHalf ? "FirstHalf" : "GarbledBody";
}

std::string caseName(const DamagedItem& item) { return std::string(item.name) + damageName(item.damage); }

// How a case shows in a failure message.
void PrintTo(const DamagedItem& item, std::ostream* out) { *out << caseName(item); }

std::vector<DamagedItem> everyDamagedItem() {
    const std::pair<AssetView, const char*> items[] = {
        {FontSheetView, "FontSheet"},         {MissSoundView, "MissSound"},     {MainTrackView, "MainTrack"},
        {AltTrackView, "AltTrack"},           {TempoChartView, "TempoChart"},   {DitherPaletteView, "DitherPalette"},
        {FrameSheetView, "FrameSheet"},       {TitleLogoView, "TitleLogo"},     {CreditCaptionView, "CreditCaption"},
        {FrameSequenceView, "FrameSequence"}, {WindowIconView, "WindowIcon"}};
    static_assert(sizeof(items) / sizeof(items[0]) == AssetViewCount, "every item the game reads");
    std::vector<DamagedItem> cases;
    for (const auto& [view, name] : items) {
        for (Damage d : {Damage::Garbage, Damage::FirstHalf, Damage::GarbledBody}) cases.push_back({view, name, d});
    }
    return cases;
}

class DamagedAsset : public ::testing::TestWithParam<DamagedItem> {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");  // the sounds decode on threads
        headlessReset();
        setFirstValues();
        bytes = damaged(*assetViews[GetParam().view], GetParam().damage);
        saved = assetViews[GetParam().view];
        replacement = EmbeddedItem{bytes.data(), bytes.size()};
        assetViews[GetParam().view] = &replacement;
    }
    void TearDown() override {
        assetViews[GetParam().view] = saved;
        headlessReset();
    }

    // One frame with the song moved on by a frame's worth of sound.
    static bool playedFrame() {
        headlessAdvanceAudio(audioPerFrame);
        return runMainFrame();
    }

    std::vector<unsigned char> bytes;
    EmbeddedItem replacement{};
    const EmbeddedItem* saved = nullptr;
};

TEST_P(DamagedAsset, TheGameStillRunsAndEscapeQuitsWithZero) {
    startUp();
    EXPECT_FALSE(runMainFrame());  // "LOADING"
    EXPECT_FALSE(runMainFrame());  // loads
    ASSERT_EQ(gameState, Title);
    for (int i = 0; i <= titleLockFrames; ++i) EXPECT_FALSE(playedFrame());

    headlessSetKey(keyLeftCtrl, true);
    EXPECT_FALSE(playedFrame());
    headlessSetKey(keyLeftCtrl, false);
    EXPECT_FALSE(playedFrame());
    // Without a song the game has nothing to play and is over at once.
    if (GetParam().view == MainTrackView) {
        EXPECT_EQ(mainTrack, 0);
        EXPECT_NE(gameState, Playing);
    } else {
        EXPECT_EQ(gameState, Playing);
    }
    for (int i = 0; i < playFrames; ++i) {
        headlessSetKey(keyLeftShift, i % 20 < 2);  // presses on and off the beats
        EXPECT_FALSE(playedFrame());
    }
    headlessSetKey(keyLeftShift, false);

    headlessSetKey(keyEscape, true);
    EXPECT_FALSE(playedFrame());
    headlessSetKey(keyEscape, false);
    ASSERT_TRUE(playedFrame()) << "Escape in the window quits";
    EXPECT_EXIT(shutdown(), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EveryItem, DamagedAsset, ::testing::ValuesIn(everyDamagedItem()),
                         [](const ::testing::TestParamInfo<DamagedItem>& info) { return caseName(info.param); });

}  // namespace
}  // namespace plk
