// The frame pacing's judgement of the present, fed with made-up timings: trust lost when
// presents come back early without waiting, won back when they wait again, the probe
// frames that let a hidden wait show, and what counts as a wait.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/vsync_trust.h"

namespace plk {
namespace {

constexpr std::int64_t Us = 1000;      // nanoseconds
constexpr std::int64_t Ms = 1000 * Us;
constexpr std::int64_t Period = 16'666'667;  // a display that reports 60 Hz

// A present of a 60 Hz display that waits: returns at the vertical blank, 50 us before
// the pacing's own estimate.
constexpr PresentTiming Waits60{15 * Ms, Period, Period, 50 * Us};
// The same panel refreshing at 144 Hz while it reports 60: the wait is real, only shorter.
constexpr PresentTiming Waits144{6 * Ms, 6944 * Us, Period, 9722 * Us};
// A 120 Hz panel reporting 60, right after a present that did not wait.
constexpr PresentTiming Waits120{7300 * Us, 8333 * Us, Period, 8333 * Us};
// A present that comes back at once (a minimised window).
constexpr PresentTiming AtOnce{50 * Us, 1 * Ms, Period, 15666 * Us};
// A frame of the game's own that ran long, its present not waiting.
constexpr PresentTiming SlowFrame{100 * Us, 20 * Ms, Period, -3 * Ms};

VsyncTrust started(bool promised) {
    VsyncTrust trust;
    startVsyncTrust(trust, promised);
    return trust;
}

// Feeds `count` presents of one timing, expecting the same step each time.
void feed(VsyncTrust& trust, const PresentTiming& timing, int count, PaceStep expected, const char* what) {
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(judgePresent(trust, timing), expected) << what << ", present " << i + 1 << " of " << count;
    }
}

VsyncTrust distrusted() {
    VsyncTrust trust = started(true);
    feed(trust, AtOnce, EarlyPresentsToDistrust, PaceStep::WaitOutPeriod, "early presents");
    EXPECT_FALSE(trust.trusted);
    return trust;
}

TEST(VsyncTrust, AWaitingRendererIsTrustedUntilEightEarlyPresentsInARow) {
    VsyncTrust trust = started(true);
    ASSERT_TRUE(trust.trusted);
    feed(trust, Waits60, 100, PaceStep::FollowDisplay, "waiting presents");
    feed(trust, AtOnce, EarlyPresentsToDistrust - 1, PaceStep::WaitOutPeriod, "early presents");
    EXPECT_TRUE(trust.trusted) << "distrusted one present too soon";
    EXPECT_EQ(judgePresent(trust, AtOnce), PaceStep::WaitOutPeriod);
    EXPECT_FALSE(trust.trusted);
}

TEST(VsyncTrust, AWaitOrALongFrameStartsTheEarlyCountAgain) {
    const struct {
        const char* name;
        PresentTiming between;
    } cases[] = {{"a 60 Hz wait", Waits60}, {"a 144 Hz wait", Waits144}, {"a long frame", SlowFrame}};
    for (const auto& c : cases) {
        VsyncTrust trust = started(true);
        feed(trust, AtOnce, EarlyPresentsToDistrust - 1, PaceStep::WaitOutPeriod, c.name);
        EXPECT_EQ(judgePresent(trust, c.between), PaceStep::FollowDisplay) << c.name;
        feed(trust, AtOnce, EarlyPresentsToDistrust - 1, PaceStep::WaitOutPeriod, c.name);
        EXPECT_TRUE(trust.trusted) << c.name << " did not start the count again";
        judgePresent(trust, AtOnce);
        EXPECT_FALSE(trust.trusted) << c.name;
    }
}

TEST(VsyncTrust, TrustComesBackAfterFourWaitingPresentsInARow) {
    const struct {
        const char* name;
        PresentTiming wait;
    } cases[] = {{"60 Hz", Waits60}, {"144 Hz reported as 60", Waits144}};
    for (const auto& c : cases) {
        VsyncTrust trust = distrusted();
        // Each wait short of the fourth lets the next present run straight after it.
        feed(trust, c.wait, WaitingPresentsToTrust - 1, PaceStep::RunOn, c.name);
        EXPECT_FALSE(trust.trusted) << c.name << ": trusted one present too soon";
        EXPECT_EQ(judgePresent(trust, c.wait), PaceStep::FollowDisplay) << c.name;
        EXPECT_TRUE(trust.trusted) << c.name;
        // Trusted again, and lost again the same way.
        feed(trust, AtOnce, EarlyPresentsToDistrust, PaceStep::WaitOutPeriod, c.name);
        EXPECT_FALSE(trust.trusted) << c.name;
    }
}

TEST(VsyncTrust, AWaitOnTimeCountsAndFollowsTheDisplay) {
    VsyncTrust trust = distrusted();
    PresentTiming late = Waits60;
    late.untilDeadlineNs = -20 * Us;
    feed(trust, late, WaitingPresentsToTrust - 1, PaceStep::FollowDisplay, "waits after the deadline");
    EXPECT_FALSE(trust.trusted);
    judgePresent(trust, late);
    EXPECT_TRUE(trust.trusted);
}

TEST(VsyncTrust, APresentThatDoesNotWaitStartsTheWaitingCountAgain) {
    const struct {
        const char* name;
        PresentTiming between;
        PaceStep step;
    } cases[] = {{"an early present", AtOnce, PaceStep::WaitOutPeriod},
                 {"a long frame", SlowFrame, PaceStep::FollowDisplay}};
    for (const auto& c : cases) {
        VsyncTrust trust = distrusted();
        feed(trust, Waits60, WaitingPresentsToTrust - 1, PaceStep::RunOn, c.name);
        EXPECT_EQ(judgePresent(trust, c.between), c.step) << c.name;
        feed(trust, Waits60, WaitingPresentsToTrust - 1, PaceStep::RunOn, c.name);
        EXPECT_FALSE(trust.trusted) << c.name << " did not start the waiting count again";
        judgePresent(trust, Waits60);
        EXPECT_TRUE(trust.trusted) << c.name;
    }
}

TEST(VsyncTrust, WhileDistrustedOneFrameInThirtyIsLeftUnpaced) {
    VsyncTrust trust = distrusted();
    for (int round = 0; round < 3; ++round) {
        feed(trust, AtOnce, ProbeEvery - 1, PaceStep::WaitOutPeriod, "paced frames");
        EXPECT_EQ(judgePresent(trust, AtOnce), PaceStep::RunOn) << "round " << round;
    }
    EXPECT_FALSE(trust.trusted) << "presents that never wait won the trust back";
}

// A 120 Hz panel reporting 60: the paced frames end just before a vertical blank, so
// their presents wait a moment only and never look like a wait; the unpaced frame's
// present waits a whole 120 Hz period and starts the count.
TEST(VsyncTrust, TheUnpacedFrameShowsAWaitThePacedFramesHide) {
    const PresentTiming justBeforeBlank{200 * Us, 1200 * Us, Period, 15466 * Us};
    VsyncTrust trust = distrusted();
    feed(trust, justBeforeBlank, ProbeEvery - 1, PaceStep::WaitOutPeriod, "paced frames");
    EXPECT_EQ(judgePresent(trust, justBeforeBlank), PaceStep::RunOn);
    feed(trust, Waits120, WaitingPresentsToTrust - 1, PaceStep::RunOn, "unpaced frames");
    EXPECT_EQ(judgePresent(trust, Waits120), PaceStep::FollowDisplay);
    EXPECT_TRUE(trust.trusted);
}

TEST(VsyncTrust, ARendererThatNeverPromisedToWaitIsNeverTrusted) {
    VsyncTrust trust = started(false);
    EXPECT_FALSE(trust.trusted);
    feed(trust, Waits60, 3 * ProbeEvery, PaceStep::WaitOutPeriod, "slow presents of a software renderer");
    feed(trust, SlowFrame, 1, PaceStep::FollowDisplay, "a long frame");
    feed(trust, AtOnce, 3 * ProbeEvery, PaceStep::WaitOutPeriod, "early presents");
    EXPECT_FALSE(trust.trusted);
}

TEST(VsyncTrust, AWaitIsAQuarterPeriodFrameMostlyInsideThePresent) {
    const struct {
        const char* name;
        PresentTiming timing;
        bool waited;
    } cases[] = {
        {"60 Hz wait", Waits60, true},
        {"144 Hz wait, 60 reported", Waits144, true},
        {"a frame of exactly a quarter period, half in the present", {2084 * Us, 4167 * Us, Period, 0}, true},
        {"a frame just short of a quarter period", {2080 * Us, 4160 * Us, Period, 0}, false},
        {"exactly half of the frame in the present", {6 * Ms, 12 * Ms, Period, 0}, true},
        {"just under half of the frame in the present", {5990 * Us, 12 * Ms, Period, 0}, false},
        {"a present back at once", AtOnce, false},
        {"a long frame of the game's own", SlowFrame, false},
    };
    for (const auto& c : cases) EXPECT_EQ(presentWaited(c.timing), c.waited) << c.name;
}

}  // namespace
}  // namespace plk
