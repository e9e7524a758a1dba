// Whose maximise it is: the player's box (the restore gives the asked size back after
// the window was seen at another, since the maximise or a moment before it) or the window manager's (the size stays, or never
// changed), told from made-up events in the orders window managers send them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/maximise_origin.h"

namespace plk {
namespace {

// Every step that reports a size also passes this pair as the asked size, so a judgement at 768 x
// 432 is the one that may be read as a restore.
constexpr int AskedW = 768;  // the window's own size, as the game opened it
constexpr int AskedH = 432;

// One thing the event drain does: a maximise seen, a size seen (a resize event; its
// time matters only before a maximise), or a judgement at the end of a pass from the
// window's real size, with the verdict expected.
struct Step {
    // Maximised reads only atMs; Size reads the time and the size; Judge reads every field.
    enum Kind { Maximised, Size, Judge } kind;
    // Made-up milliseconds, so no test waits on a real clock. Verdicts rest on differences between
    // times, which is why cases may start at 0, 500 or 3000.
    std::int64_t atMs;
    int width, height;
    MaximiseOrigin expected;  // Judge
};

// The zero size and the Undecided here are fillers: the loop reads expected only for Judge steps.
Step maximised(std::int64_t atMs) { return {Step::Maximised, atMs, 0, 0, MaximiseOrigin::Undecided}; }
// Sizes that follow a maximise leave the time at 0, even after later steps. A size placed before a
// maximise needs its real time, because its age decides whether it counts.
Step size(int width, int height, std::int64_t atMs = 0) {
    return {Step::Size, atMs, width, height, MaximiseOrigin::Undecided};
}
Step judge(std::int64_t atMs, int width, int height, MaximiseOrigin expected) {
    return {Step::Judge, atMs, width, height, expected};
}

struct Case {
    const char* what;
    std::vector<Step> steps;
};

const char* nameOf(MaximiseOrigin origin) {
    switch (origin) {
        case MaximiseOrigin::Undecided: return "undecided";
        case MaximiseOrigin::PlayersBox: return "the player's box";
        case MaximiseOrigin::WindowManager: return "the window manager's";
    }
    // Reached only by a value outside the three enumerators; with no default above, a compiler can
    // still warn when a new one is left out.
    return "?";
}

constexpr auto Undecided = MaximiseOrigin::Undecided;
constexpr auto Players = MaximiseOrigin::PlayersBox;
constexpr auto Manager = MaximiseOrigin::WindowManager;
// The limit itself is already too late: at Limit - 1 a restore still gives Players and a kept tile
// is still Undecided, while at Limit the verdict is Manager.
constexpr std::int64_t Limit = MaximiseJudgedWithinMs;
// This bound is inclusive: a size seen at 100 counts for a maximise at 100 + Before, but not for
// one at 101 + Before.
constexpr std::int64_t Before = SizeBeforeMaximiseMs;

// Players needs both another size seen and the asked size back. In the first case 1280 x 697 is
// seen after the maximise at 0, the judgement at 2 still finds it and stays Undecided, and the one
// at 18 finds 768 x 432 and gives Players.
TEST(MaximiseOrigin, TheRestoreTellsThePlayersBoxFromTheWindowManagers) {
    const Case cases[] = {
        {"the box on a stacking window manager: maximised, grown, restored at once",
         {maximised(0), size(1280, 697), judge(2, 1280, 697, Undecided), judge(18, AskedW, AskedH, Players)}},
        {"the grown size came in the same pass before the maximise itself",
         {size(1280, 697, 0), maximised(0), judge(1, AskedW, AskedH, Players)}},
        {"the grown size read a pass before the maximise, and the game's undo of it taken at once",
         {size(1280, 697, 84), judge(85, AskedW, AskedH, Undecided), maximised(101), judge(102, AskedW, AskedH, Players)}},
        {"restored late, within the limit",
         {maximised(0), size(1280, 697), judge(Limit - 1, AskedW, AskedH, Players)}},
        {"a tiled window keeps its tile through the restore",
         {maximised(0), size(1280, 1024), judge(16, 1280, 1024, Undecided), judge(Limit - 1, 1280, 1024, Undecided),
          judge(Limit, 1280, 1024, Manager)}},
        {"the maximise arrived before the tile's size: the asked size is not yet a restore",
         {maximised(0), judge(1, AskedW, AskedH, Undecided), size(1280, 1024), judge(17, 1280, 1024, Undecided),
          judge(Limit + 40, 1280, 1024, Manager)}},
        {"a maximise that changed no size is the window manager's",
         {maximised(0), judge(16, AskedW, AskedH, Undecided), judge(Limit, AskedW, AskedH, Manager)}},
        {"the real size counts as seen: grown at one pass's end, restored at the next",
         {maximised(0), judge(16, 1280, 697, Undecided), judge(33, AskedW, AskedH, Players)}},
        {"the limit runs from the maximise, not from the first judgement",
         {maximised(500), size(1280, 1024), judge(500 + Limit - 1, 1280, 1024, Undecided),
          judge(500 + Limit, 1280, 1024, Manager)}},
        {"restored to another size than the asked one: still held by the window manager",
         {maximised(0), size(1280, 697), judge(20, 800, 600, Undecided), judge(Limit, 800, 600, Manager)}},
        {"nothing watched, nothing judged",
         {size(1280, 697), judge(0, AskedW, AskedH, Undecided), judge(Limit * 2, 1280, 697, Undecided)}},
        {"a size seen longer before the maximise does not count for it",
         {size(1280, 697, 100), maximised(101 + Before), judge(102 + Before, AskedW, AskedH, Undecided),
          judge(101 + Before + Limit, AskedW, AskedH, Manager)}},
        {"a size seen just within the moment before counts",
         {size(1280, 697, 100), maximised(100 + Before), judge(101 + Before, AskedW, AskedH, Players)}},
        {"a verdict ends the watch: the next maximise starts afresh",
         {maximised(0), size(1280, 697), judge(5, AskedW, AskedH, Players), judge(6, AskedW, AskedH, Undecided),
          maximised(3000), judge(3001, AskedW, AskedH, Undecided), size(1280, 1024),
          judge(3000 + Limit, 1280, 1024, Manager), judge(3000 + Limit + 1, 1280, 1024, Undecided)}},
        {"tiled again after a float: judged like the first time",
         {maximised(0), size(1280, 1024), judge(Limit, 1280, 1024, Manager), maximised(9000), size(1280, 1024),
          judge(9016, 1280, 1024, Undecided), judge(9000 + Limit, 1280, 1024, Manager)}},
    };
    for (const Case& c : cases) {
        // Fresh for each case but shared by its steps, so the last two cases can show that a
        // verdict leaves nothing behind for the next maximise.
        MaximiseWatch watch;
        int stepNumber = 0;
        for (const Step& step : c.steps) {
            ++stepNumber;
            switch (step.kind) {
                case Step::Maximised: watchMaximise(watch, step.atMs); break;
                case Step::Size: seeWindowSize(watch, step.atMs, step.width, step.height, AskedW, AskedH); break;
                case Step::Judge: {
                    // Judging also changes the watch: the real size passed in counts as seen, and
                    // a verdict ends the watch. Dropping or moving a Judge step can therefore
                    // change later verdicts.
                    const MaximiseOrigin origin = judgeMaximise(watch, step.atMs, step.width, step.height, AskedW, AskedH);
                    // A mismatch doesn't stop the case, so one wrong verdict may bring further
                    // failures after it; the lowest step number is the one to look at first.
                    EXPECT_EQ(origin, step.expected)
                        << c.what << ", step " << stepNumber << " at " << step.atMs << " ms: " << nameOf(origin)
                        << " instead of " << nameOf(step.expected);
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace plk
