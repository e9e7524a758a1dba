// The player's audio delay is kept within -200..500 ms whatever the caller passes.
#include <gtest/gtest.h>

#include <climits>

#include "platform/sound/heard_delay.h"

namespace plk {
namespace {

TEST(HeardDelay, KeepsTheValueWithinThePlayersRange) {
    const struct {
        int set, kept;
    } cases[] = {
        {120, 120}, {-200, -200}, {500, 500}, {0, 0}, {-35, -35},
        {501, 500}, {-201, -200}, {INT_MAX, 500}, {INT_MIN, -200},
    };
    for (const auto& c : cases) {
        setAudioDelay(c.set);
        EXPECT_EQ(audioDelayMilliseconds(), c.kept) << c.set;
    }
    setAudioDelay(0);
}

}  // namespace
}  // namespace plk
