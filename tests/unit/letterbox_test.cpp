// Where the frame buffer goes on screens of every shape.
#include <gtest/gtest.h>

#include <vector>

#include "game/display_mode.h"

namespace plk {
namespace {

struct LetterboxCase {
    int screenWidth, screenHeight;
    Viewport expected;
};

TEST(Letterbox, CentresTheLargestSixteenByNineArea) {
    const std::vector<LetterboxCase> cases = {
        {768, 432, {768, 432, 0, 0}},     // the window: an exact factor of 3
        {1920, 1080, {1920, 1080, 0, 0}}, // 16:9 is filled whole
        {800, 600, {800, 450, 0, 75}},
        {640, 480, {640, 360, 0, 60}},
        {960, 400, {711, 400, 124, 0}},   // wider than 16:9: bars left and right
        {683, 384, {682, 384, 0, 0}},     // slightly wider: (683 - 682) / 2 truncates to 0
        {680, 384, {680, 382, 0, 1}},     // slightly narrower
        {2560, 1440, {2560, 1440, 0, 0}},
        {3440, 1440, {2560, 1440, 440, 0}},
        {1280, 1024, {1280, 720, 0, 152}},
    };
    for (const LetterboxCase& c : cases) {
        const Viewport v = letterbox(c.screenWidth, c.screenHeight);
        EXPECT_EQ(v.width, c.expected.width) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(v.height, c.expected.height) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(v.x, c.expected.x) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(v.y, c.expected.y) << c.screenWidth << "x" << c.screenHeight;
    }
}

}  // namespace
}  // namespace plk
