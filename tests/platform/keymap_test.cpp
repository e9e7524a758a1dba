// The table from SDL scancodes (USB HID usages) to set-1 codes. sdl_keyboard.cpp
// checks at compile time that SDL's names carry these numbers.
#include <gtest/gtest.h>

#include <set>

#include "platform/input/keymap.h"

namespace plk {
namespace {

struct KeyCase {
    int scancode;  // SDL scancode, the USB HID usage
    int code;
    const char* key;
};

TEST(KeyMap, TheKeysTheGameUsesHaveTheirSetOneCodes) {
    const KeyCase cases[] = {
        {41, 1, "Escape"},
        {40, 28, "Return"},
        {88, 156, "keypad Enter"},
        {224, 29, "Left Ctrl"},
        {228, 157, "Right Ctrl"},
        {225, 42, "Left Shift"},
        {229, 54, "Right Shift"},
        {226, 56, "Left Alt"},
        {230, 184, "Right Alt"},
        {4, 30, "A"},
        {20, 16, "Q"},
        {29, 44, "Z"},
        {30, 2, "1"},
        {39, 11, "0"},
        {44, 57, "Space"},
        {58, 59, "F1"},
        {67, 68, "F10"},
        {68, 87, "F11"},
        {69, 88, "F12"},
        {95, 71, "keypad 7"},
        {98, 82, "keypad 0"},
        {84, 181, "keypad /"},
        {85, 55, "keypad *"},
        {83, 69, "Num Lock"},
        {73, 210, "Insert"},
        {76, 211, "Delete"},
        {74, 199, "Home"},
        {77, 207, "End"},
        {75, 201, "Page Up"},
        {78, 209, "Page Down"},
        {82, 200, "Up"},
        {81, 208, "Down"},
        {80, 203, "Left"},
        {79, 205, "Right"},
        {227, 219, "Left Windows"},
        {231, 220, "Right Windows"},
        {101, 221, "Menu"},
        {70, 183, "Print Screen"},
        {72, 197, "Pause"},
        {100, 86, "ISO key by Left Shift"},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(keyCodeOfScancode(c.scancode), c.code) << c.key;
}

TEST(KeyMap, EveryKeyOfTheMainBlockAndModifiersHasACode) {
    // SDL numbers the keys of a PC keyboard 4 (A) to 101 (Menu) and 224 to 231.
    for (int scancode = 4; scancode <= 101; ++scancode) {
        EXPECT_NE(keyCodeOfScancode(scancode), 0) << "scancode " << scancode;
    }
    for (int scancode = 224; scancode <= 231; ++scancode) {
        EXPECT_NE(keyCodeOfScancode(scancode), 0) << "scancode " << scancode;
    }
    EXPECT_EQ(keyCodeOfScancode(0), 0);    // SDL's unknown key
    EXPECT_EQ(keyCodeOfScancode(511), 0);
}

TEST(KeyMap, ScancodesAppearOnceAndCodesFitTheSnapshot) {
    std::set<int> scancodes;
    std::set<int> codes;
    for (const KeyMapping& mapping : KeyMappings) {
        EXPECT_TRUE(scancodes.insert(mapping.scancode).second) << "scancode twice: " << mapping.scancode;
        EXPECT_GT(mapping.scancode, 0);
        EXPECT_LT(mapping.scancode, ScancodeCount);
        EXPECT_GT(mapping.code, 0);
        EXPECT_LT(mapping.code, KeyCodeCount);
        codes.insert(mapping.code);
    }
    // Two pairs of keys share a code on purpose: the backslash positions of the ANSI
    // and ISO layouts, and the two mute keys.
    EXPECT_EQ(codes.size(), scancodes.size() - 2);
}

}  // namespace
}  // namespace plk
