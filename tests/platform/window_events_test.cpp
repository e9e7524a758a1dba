// The headless window: what openWindow records, the event queue, the desktop size,
// message boxes and the failures a test can plan.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/display/window.h"

namespace plk {
namespace {

// Exercises the window calls against the headless platform, which keeps what a real desktop would
// show and lets a test read it back or plan it. Tests act through the ordinary calls such as
// `openWindow`, then check the outcome through those calls and the `headless` ones. That state
// outlives a single test, so the fixture resets it around each one. The drain helper relies on 0
// meaning an empty queue, so it returns only once the queue has run out.
std::vector<int> drainEvents() {
    std::vector<int> events;
    for (int event = nextWindowEvent(); event != 0; event = nextWindowEvent()) events.push_back(event);
    return events;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }
};

TEST_F(Window, OpenWindowRecordsItsClientSizeTitleAndFlags) {
    EXPECT_EQ(windowExists(0), 0);
    EXPECT_EQ(windowHandle(0), 0);
    ASSERT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    EXPECT_EQ(windowExists(0), 1);
    EXPECT_NE(windowHandle(0), 0);
    EXPECT_EQ(headlessWindowWidth(), 768);
    EXPECT_EQ(headlessWindowHeight(), 432);
    EXPECT_EQ(headlessWindowFlags(), WindowFramed);
    EXPECT_EQ(headlessWindowTitle(), "Plinkaroo");
    closeWindow(0);
    EXPECT_EQ(windowExists(0), 0);
    EXPECT_EQ(windowHandle(0), 0);
    EXPECT_EQ(headlessWindowTitle(), "");
    ASSERT_NE(openWindow(0, 0, 0, 1920, 1080, "Plinkaroo", WindowBorderless), 0);
    EXPECT_EQ(headlessWindowFlags(), WindowBorderless);
    // Counts successful opens since the reset, not windows now open: the first was closed and
    // still counts.
    EXPECT_EQ(headlessWindowsOpened(), 2);
    closeAllWindows();
    EXPECT_EQ(windowExists(0), 0);
}

TEST_F(Window, OnlyWindowZeroOpens) {
    EXPECT_EQ(openWindow(1, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    EXPECT_EQ(windowExists(1), 0);
    // A refused open leaves the count alone.
    EXPECT_EQ(headlessWindowsOpened(), 0);
}

TEST_F(Window, EventsComeOutOldestFirstThenZero) {
    ASSERT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    EXPECT_EQ(nextWindowEvent(), 0);
    headlessPostEvent(WindowMinimiseEvent);
    headlessPostEvent(WindowCloseEvent);  // a close in the middle does not end the drain
    headlessPostEvent(WindowMaximiseEvent);
    headlessPostEvent(WindowMinimiseEvent);
    // The two minimise events both come out: repeats are neither merged nor reordered.
    EXPECT_EQ(drainEvents(),
              (std::vector<int>{WindowMinimiseEvent, WindowCloseEvent, WindowMaximiseEvent, WindowMinimiseEvent}));
    EXPECT_EQ(nextWindowEvent(), 0);
    EXPECT_EQ(windowExists(0), 1);  // a close request leaves the window open
}

TEST_F(Window, ClosingTheWindowDropsItsQueuedEvents) {
    ASSERT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    headlessPostEvent(WindowMaximiseEvent);
    headlessPostEvent(WindowCloseEvent);
    closeWindow(0);
    // Opening again shows the old events are gone from the queue itself, not just hidden while no
    // window exists.
    ASSERT_NE(openWindow(0, 0, 0, 1920, 1080, "Plinkaroo", WindowBorderless), 0);
    EXPECT_EQ(nextWindowEvent(), 0);
}

TEST_F(Window, ABorderlessWindowHasNoMaximiseToReport) {
    ASSERT_NE(openWindow(0, 0, 0, 1920, 1080, "Plinkaroo", WindowBorderless), 0);
    headlessPostEvent(WindowMaximiseEvent);
    headlessPostEvent(WindowCloseEvent);
    // The close was posted after the maximise, so its arrival shows that only the maximise was
    // dropped and the queue still works.
    EXPECT_EQ(drainEvents(), (std::vector<int>{WindowCloseEvent}));
}

TEST_F(Window, DesktopSizeIsReadWhenExamined) {
    examineDesktops();
    EXPECT_EQ(desktopWidth(0), 1920);
    EXPECT_EQ(desktopHeight(0), 1080);
    headlessSetDesktop(800, 600);
    // Width and height come from the last `examineDesktops` call, so a changed desktop stays
    // unseen until the next one.
    EXPECT_EQ(desktopWidth(0), 1920);  // not examined yet
    examineDesktops();
    EXPECT_EQ(desktopWidth(0), 800);
    EXPECT_EQ(desktopHeight(0), 600);
    headlessReset();
    // The reset brings back the 1920 by 1080 desktop, and examining again makes the size calls
    // report it.
    examineDesktops();
    EXPECT_EQ(desktopWidth(0), 1920);
    EXPECT_EQ(desktopHeight(0), 1080);
}

TEST_F(Window, MessagesAreKeptAndPrintedToStandardError) {
    ::testing::internal::CaptureStderr();
    showMessage("Error", "Can't initialise audio", 0);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Error: Can't initialise audio\n");
    // Stops the test here if nothing was kept, since the next line indexes the first message. The
    // kept text lacks the newline that the printed one ends with.
    ASSERT_EQ(headlessMessages().size(), 1u);
    EXPECT_EQ(headlessMessages()[0], "Error: Can't initialise audio");
    headlessReset();
    EXPECT_TRUE(headlessMessages().empty());
}

TEST_F(Window, OpenWindowFailsWhenPlanned) {
    // The number is how many opens still succeed before the failures start: with 1, the first open
    // works and the following two fail.
    headlessFailAfter(HeadlessOp::OpenWindow, 1);
    EXPECT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    // Closed first, so the next failure comes from the plan and not from a window that is still
    // open.
    closeWindow(0);
    EXPECT_EQ(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    EXPECT_EQ(windowExists(0), 0);
    EXPECT_EQ(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);  // keeps failing
    // A negative count cancels the plan, and opening works again without a reset.
    headlessFailAfter(HeadlessOp::OpenWindow, -1);
    EXPECT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    headlessReset();  // the reset forgets the plan too
    // With 0 the very next open fails. The reset after it has a live plan to clear, which the last
    // open confirms.
    headlessFailAfter(HeadlessOp::OpenWindow, 0);
    EXPECT_EQ(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    headlessReset();
    EXPECT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
}

}  // namespace
}  // namespace plk
