// The mouse: position in the client area with its edges, and button presses kept until
// the next query, on the headless backend.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/display/window.h"

namespace plk {
namespace {

// Every test starts from a reset backend with a 768 by 432 window open and the pointer inside it;
// the reset afterwards keeps a held button or an unread press from reaching the next test.
class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        ASSERT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
        // Inside the client area, since a press made outside it is dropped and the button tests
        // would read 0.
        headlessSetMouse(100, 100);
    }
    void TearDown() override { headlessReset(); }
};

struct PointerCase {
    int x, y;
    bool inside;
};

TEST_F(Mouse, LeftAndTopEdgesAreInsideRightAndBottomOutside) {
    // One coordinate out of range makes both read -1: {768, 100} gives -1 for y too, though 100 is
    // a valid row. The last column inside is 767, the last row 431.
    const PointerCase cases[] = {
        {0, 0, true},     {767, 431, true}, {768, 100, false}, {100, 432, false},
        {-1, 100, false}, {100, -1, false}, {5000, 5000, false}, {400, 200, true},
    };
    for (const PointerCase& c : cases) {
        headlessSetMouse(c.x, c.y);
        EXPECT_EQ(windowMouseX(0), c.inside ? c.x : -1) << c.x << "," << c.y;
        EXPECT_EQ(windowMouseY(0), c.inside ? c.y : -1) << c.x << "," << c.y;
    }
}

TEST_F(Mouse, NoWindowMeansOutside) {
    // The pointer is still at (100, 100), so the -1 can only come from the missing window.
    closeWindow(0);
    EXPECT_EQ(windowMouseX(0), -1);
    EXPECT_EQ(windowMouseY(0), -1);
}

TEST_F(Mouse, AHeldButtonIsDownAtEveryQuery) {
    EXPECT_EQ(asyncKeyState(MouseLeftButton), 0);
    headlessSetMouseButton(MouseLeftButton, true);
    EXPECT_NE(asyncKeyState(MouseLeftButton), 0);
    EXPECT_NE(asyncKeyState(MouseLeftButton), 0);
    EXPECT_EQ(asyncKeyState(MouseRightButton), 0);
    headlessSetMouseButton(MouseLeftButton, false);
    EXPECT_EQ(asyncKeyState(MouseLeftButton), 0);  // the press was already seen while held
}

TEST_F(Mouse, AClickBetweenQueriesIsSeenOnce) {
    headlessClickMouse(MouseRightButton);
    // The first query uses up the kept press, so the second reads 0 with the button already up.
    EXPECT_NE(asyncKeyState(MouseRightButton), 0);
    EXPECT_EQ(asyncKeyState(MouseRightButton), 0);
    EXPECT_EQ(asyncKeyState(MouseLeftButton), 0);
    headlessSetMouseButton(MouseLeftButton, true);
    headlessSetMouseButton(MouseLeftButton, false);
    EXPECT_NE(asyncKeyState(MouseLeftButton), 0);
    EXPECT_EQ(asyncKeyState(MouseLeftButton), 0);
}

TEST_F(Mouse, PressesOutsideTheClientAreaAreDropped) {
    headlessSetMouse(800, 100);
    headlessClickMouse(MouseLeftButton);
    headlessSetMouseButton(MouseRightButton, true);
    headlessSetMouseButton(MouseRightButton, false);
    // Back inside before the queries: the zeros then show that the presses were dropped when made,
    // not hidden by where the pointer is now.
    headlessSetMouse(100, 100);
    EXPECT_EQ(asyncKeyState(MouseLeftButton), 0);
    EXPECT_EQ(asyncKeyState(MouseRightButton), 0);
}

TEST_F(Mouse, OtherVirtualKeysAreNeverDown) {
    headlessClickMouse(3);
    EXPECT_EQ(asyncKeyState(3), 0);
    EXPECT_EQ(asyncKeyState(0), 0);
}

}  // namespace
}  // namespace plk
