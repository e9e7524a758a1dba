// The loaders: glyphs and title art at start-up, the game data on the loading screen.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "content/embedded_assets.h"
#include "content/game_data.h"
#include "content/title_art.h"
#include "game/first_values.h"
#include "platform/headless/headless.h"
#include "platform/display/image.h"
#include "platform/sound/sound.h"
#include "unit_support.h"

namespace plk {
namespace {

// Runs the loaders on the embedded items over the headless platform and checks the handles, tables
// and image sizes they leave in shared variables. The fixture resets the platform and sets the
// first values, so handles and tables start at 0 and each test has to call the loader it needs.
// The step length is tested apart from the fixture, because it is plain arithmetic on its two
// arguments.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        setFirstValues();
    }
    void TearDown() override { headlessReset(); }
};

// Only the argument 1 loads anything. The return value is 0 either way, so the shared variables
// are what tells the two apart.
TEST_F(LoaderTest, GameDataWithAnyOtherArgumentDoesNothing) {
    for (int what : {0, 2, -1, 100}) {
        EXPECT_EQ(loadGameData(what), 0);
        EXPECT_EQ(mainTrack, 0);
        EXPECT_EQ(altTrack, 0);
        EXPECT_EQ(missSound, 0);
        EXPECT_EQ(tempo, 0);
        EXPECT_EQ(stepLength, 0);
        // The bitwise or is 0 only when both entries are 0, so one assertion covers both tables.
        for (int i = 0; i < chartLength; ++i) ASSERT_EQ(beatChart[i] | frameSequence[i], 0);
        for (ImageHandle f : frames) ASSERT_EQ(f, 0);
    }
}

TEST_F(LoaderTest, GameDataFillsSoundsTablesAndFrames) {
    ASSERT_EQ(loadGameData(1), 0);
    ASSERT_NE(mainTrack, 0);
    ASSERT_NE(altTrack, 0);
    ASSERT_NE(missSound, 0);
    EXPECT_EQ(tempo, 75);
    // At 75 beats a minute and 44100 samples a second a beat is 35280 samples, and a step is a
    // quarter of that.
    EXPECT_EQ(stepLength, 8820);
    // 736 * 8820 = 6491520 samples. A track of another length would no longer end together with
    // the last step.
    EXPECT_EQ(soundLength(mainTrack), songSteps * stepLength) << "the song is exactly 736 steps";
    EXPECT_EQ(soundLength(altTrack), soundLength(mainTrack));

    int beats = 0;
    for (int i = 0; i < chartLength; ++i) beats += beatChart[i];
    EXPECT_EQ(beats, 158);
    // The tables are longer than the song, and the entries past its last step have to stay 0.
    for (int i = songSteps; i < chartLength; ++i) {
        ASSERT_EQ(beatChart[i], 0) << i;
        ASSERT_EQ(frameSequence[i], 0) << i;
    }
    EXPECT_EQ(frameSequence[0], 8);
    EXPECT_EQ(frameSequence[735], 7);
    for (ImageHandle f : frames) {
        ASSERT_NE(f, 0);
        ASSERT_EQ(imageWidth(f), frameWidth);
        ASSERT_EQ(imageHeight(f), frameHeight);
    }
}

TEST_F(LoaderTest, FramesAreTheSheetsCellsRowByRow) {
    loadGameData(1);
    // A second copy of the sheet, loaded independently of the game data, gives the pixels to
    // compare with. The test owns it and frees it at the end.
    const ImageHandle sheet = loadImage(-1, frameSheetItem.data, frameSheetItem.size);
    ASSERT_NE(sheet, 0);
    ASSERT_EQ(imageWidth(sheet), 2048);
    ASSERT_EQ(imageHeight(sheet), 1024);
    for (int n : {0, 15, 16, 17, 128, 255}) {
        // The sheet has 16 cells to a row: frame 17 is at (128, 64) and frame 255 at (1920, 960).
        const int x = 128 * (n % 16), y = 64 * (n / 16);
        EXPECT_EQ(test::imagePixels(frames[n]), test::imageRect(sheet, x, y, 128, 64)) << "frame " << n;
    }
    // Neighbouring frames differ: the cut did not take one cell twice.
    EXPECT_NE(test::imagePixels(frames[17]), test::imagePixels(frames[18]));
    freeImage(sheet);
}

TEST_F(LoaderTest, FrameNumbersOutsideTheSheetSelectNoImage) {
    loadGameData(1);
    EXPECT_EQ(frameImage(-1), 0);
    // 256 is the first number past the table, and 255, checked below, is the last one with an
    // image.
    EXPECT_EQ(frameImage(256), 0);
    EXPECT_EQ(frameImage(1 << 30), 0);
    EXPECT_EQ(frameImage(255), frames[255]);
}

TEST_F(LoaderTest, TitleArtHasItsSizes) {
    loadGlyphs();
    loadTitleArt();
    ASSERT_NE(titleLogo, 0);
    ASSERT_NE(creditCaption, 0);
    EXPECT_EQ(imageWidth(titleLogo), 108);
    EXPECT_EQ(imageHeight(titleLogo), 47);
    EXPECT_EQ(imageWidth(creditCaption), 63);
    EXPECT_EQ(imageHeight(creditCaption), 13);
}

TEST(StepLength, FollowsTheSampleRateAndTruncates) {
    // A step is rate * 15 / tempo: 44101 * 15 / 75 is 8820.2 and truncates to 8820. A tempo of
    // zero or below gives 0, so there is no division by zero.
    const std::vector<std::array<int, 3>> cases = {
        {44100, 75, 8820}, {48000, 75, 9600}, {22050, 75, 4410}, {44101, 75, 8820}, {44100, 0, 0}, {44100, -75, 0},
        {0, 75, 0}};
    for (const auto& [rate, beatsPerMinute, expected] : cases) {
        EXPECT_EQ(stepLengthFor(rate, beatsPerMinute), expected) << rate << " Hz at " << beatsPerMinute;
    }
}

}  // namespace
}  // namespace plk
