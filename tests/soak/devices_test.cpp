// The soak's reading of the keyboard snapshot, checked on its own: which keys the model
// is told were held, for the moves of one frame after the keys held before it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/soak/soak_devices.h"

namespace plk::soak {
namespace {

// One row of the table: keys pressed in an earlier frame, then one frame's ordered moves, and the
// four key flags expected from that second frame. Order matters: with Left Alt held, a Return tap
// followed by the Alt release expects both flags, while the release followed by the tap expects
// Return alone.
struct KeysCase {
    const char* name;
    std::vector<int> heldBefore;   // keys down since an earlier frame
    std::vector<KeyTouch> moves;   // this frame's, in order
    bool leftAlt, returnKey, leftShift, rightCtrl;  // as the model is to see them
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KeysCase; without it a failure would dump the struct's raw bytes.
void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.name; }

class ModelKeys : public ::testing::TestWithParam<KeysCase> {
protected:
    // The reset takes no object, so it acts on state that outlives a fixture; doing it on both
    // sides keeps one case's keys from reaching the next.
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }
};

TEST_P(ModelKeys, SeenAsTheSnapshotRuleSays) {
    const KeysCase& c = GetParam();
    Devices devices;
    PlayerFrame before;
    for (int code : c.heldBefore) before.keys.push_back({code, Touch::Press});
    // This frame only sets up the held keys, so its result is dropped; the same Devices must go
    // into the second call to carry them over.
    applyPlayerFrame(devices, before);
    PlayerFrame now;
    now.keys = c.moves;
    const FrameInput in = applyPlayerFrame(devices, now);
    // Only these four flags are compared; a wrong value in another FrameInput field, such as
    // rightShift, would pass unnoticed.
    EXPECT_EQ(in.leftAlt, c.leftAlt);
    EXPECT_EQ(in.returnKey, c.returnKey);
    EXPECT_EQ(in.leftShift, c.leftShift);
    EXPECT_EQ(in.rightCtrl, c.rightCtrl);
}

// The lambda turns each row's name into the test's name, so names must be unique and hold only
// characters GoogleTest accepts, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Snapshot, ModelKeys,
    ::testing::Values(
        KeysCase{"aTapWithinTheFrameShows", {}, {{returnKey, Touch::Tap}}, false, true, false, false},
        KeysCase{"aKeyLetGoAfterAnotherWentDownShows",
                 {leftAltKey}, {{returnKey, Touch::Tap}, {leftAltKey, Touch::Release}}, true, true, false, false},
        KeysCase{"aKeyLetGoBeforeAnotherWentDownDoesNot",
                 {leftAltKey}, {{leftAltKey, Touch::Release}, {returnKey, Touch::Tap}}, false, true, false, false},
        KeysCase{"aKeyLetGoWithNothingGoingDownDoesNot", {leftShiftKey}, {{leftShiftKey, Touch::Release}},
                 false, false, false, false},
        KeysCase{"aKeyStillDownShows", {leftShiftKey}, {}, false, false, true, false},
        KeysCase{"aTapOfAKeyAlreadyHeldIsNoKeyDown",
                 {leftShiftKey, rightCtrlKey}, {{rightCtrlKey, Touch::Release}, {leftShiftKey, Touch::Press},
                                                {leftShiftKey, Touch::Release}},
                 false, false, false, false},
        KeysCase{"aTapLetsEveryKeyHeldAtItsMomentShow",
                 {leftShiftKey}, {{rightCtrlKey, Touch::Tap}, {leftShiftKey, Touch::Release}}, false, false, true,
                 true},
        KeysCase{"aRepressOfAHeldKeyShows", {leftShiftKey}, {{leftShiftKey, Touch::Repress}}, false, false, true,
                 false}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plk::soak
