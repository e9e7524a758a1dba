// The table from SDL scancodes to set-1 codes, checked against SDL's own numbering.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <set>

#include "platform/keymap.h"

namespace plk {
namespace {

struct KeyCase {
    SDL_Scancode scancode;
    int code;
    const char* key;
};

TEST(KeyMap, TheKeysTheGameUsesHaveTheirSetOneCodes) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_ESCAPE, 1, "Escape"},
        {SDL_SCANCODE_RETURN, 28, "Return"},
        {SDL_SCANCODE_KP_ENTER, 156, "keypad Enter"},
        {SDL_SCANCODE_LCTRL, 29, "Left Ctrl"},
        {SDL_SCANCODE_RCTRL, 157, "Right Ctrl"},
        {SDL_SCANCODE_LSHIFT, 42, "Left Shift"},
        {SDL_SCANCODE_RSHIFT, 54, "Right Shift"},
        {SDL_SCANCODE_LALT, 56, "Left Alt"},
        {SDL_SCANCODE_RALT, 184, "Right Alt"},
        {SDL_SCANCODE_A, 30, "A"},
        {SDL_SCANCODE_Q, 16, "Q"},
        {SDL_SCANCODE_Z, 44, "Z"},
        {SDL_SCANCODE_1, 2, "1"},
        {SDL_SCANCODE_0, 11, "0"},
        {SDL_SCANCODE_SPACE, 57, "Space"},
        {SDL_SCANCODE_F1, 59, "F1"},
        {SDL_SCANCODE_F10, 68, "F10"},
        {SDL_SCANCODE_F11, 87, "F11"},
        {SDL_SCANCODE_F12, 88, "F12"},
        {SDL_SCANCODE_KP_7, 71, "keypad 7"},
        {SDL_SCANCODE_KP_0, 82, "keypad 0"},
        {SDL_SCANCODE_KP_DIVIDE, 181, "keypad /"},
        {SDL_SCANCODE_KP_MULTIPLY, 55, "keypad *"},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69, "Num Lock"},
        {SDL_SCANCODE_INSERT, 210, "Insert"},
        {SDL_SCANCODE_DELETE, 211, "Delete"},
        {SDL_SCANCODE_HOME, 199, "Home"},
        {SDL_SCANCODE_END, 207, "End"},
        {SDL_SCANCODE_PAGEUP, 201, "Page Up"},
        {SDL_SCANCODE_PAGEDOWN, 209, "Page Down"},
        {SDL_SCANCODE_UP, 200, "Up"},
        {SDL_SCANCODE_DOWN, 208, "Down"},
        {SDL_SCANCODE_LEFT, 203, "Left"},
        {SDL_SCANCODE_RIGHT, 205, "Right"},
        {SDL_SCANCODE_LGUI, 219, "Left Windows"},
        {SDL_SCANCODE_RGUI, 220, "Right Windows"},
        {SDL_SCANCODE_APPLICATION, 221, "Menu"},
        {SDL_SCANCODE_PRINTSCREEN, 183, "Print Screen"},
        {SDL_SCANCODE_PAUSE, 197, "Pause"},
        {SDL_SCANCODE_NONUSBACKSLASH, 86, "ISO key by Left Shift"},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(keyCodeOfScancode(c.scancode), c.code) << c.key;
}

TEST(KeyMap, EveryKeyOfTheMainBlockAndModifiersHasACode) {
    // SDL numbers the keys of a PC keyboard 4 (A) to 101 (Menu) and 224 to 231.
    for (int scancode = SDL_SCANCODE_A; scancode <= SDL_SCANCODE_APPLICATION; ++scancode) {
        EXPECT_NE(keyCodeOfScancode(scancode), 0) << "scancode " << scancode;
    }
    for (int scancode = SDL_SCANCODE_LCTRL; scancode <= SDL_SCANCODE_RGUI; ++scancode) {
        EXPECT_NE(keyCodeOfScancode(scancode), 0) << "scancode " << scancode;
    }
    EXPECT_EQ(keyCodeOfScancode(SDL_SCANCODE_UNKNOWN), 0);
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
