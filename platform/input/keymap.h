// From SDL scancodes to the PC set-1 scan codes the game numbers its keys by
// (extended keys, those sent with an E0 prefix, plus 128). SDL scancodes are the USB
// HID keyboard usages, so the table holds plain numbers and needs no SDL header.
#pragma once

namespace plk {

// The number of keys the game's snapshot holds: codes 0..255.
constexpr int KeyCodeCount = 256;
// One more than the largest SDL scancode (SDL_NUM_SCANCODES).
constexpr int ScancodeCount = 512;

struct KeyMapping {
    int scancode;  // SDL scancode (USB HID usage)
    int code;      // set-1 code, extended + 128
};

// Every key of a PC keyboard, with the media and international keys that have a
// set-1 code.
inline constexpr KeyMapping KeyMappings[] = {
    // Letters A..Z.
    {4, 30}, {5, 48}, {6, 46}, {7, 32}, {8, 18}, {9, 33}, {10, 34}, {11, 35}, {12, 23},
    {13, 36}, {14, 37}, {15, 38}, {16, 50}, {17, 49}, {18, 24}, {19, 25}, {20, 16},
    {21, 19}, {22, 31}, {23, 20}, {24, 22}, {25, 47}, {26, 17}, {27, 45}, {28, 21},
    {29, 44},
    // Digits 1..9, 0.
    {30, 2}, {31, 3}, {32, 4}, {33, 5}, {34, 6}, {35, 7}, {36, 8}, {37, 9}, {38, 10}, {39, 11},
    {40, 28},   // Return (main keyboard)
    {41, 1},    // Escape
    {42, 14},   // Backspace
    {43, 15},   // Tab
    {44, 57},   // Space
    {45, 12},   // - _
    {46, 13},   // = +
    {47, 26},   // [ {
    {48, 27},   // ] }
    {49, 43},   // backslash
    {50, 43},   // the ISO key left of Return: same position as backslash
    {51, 39},   // ; :
    {52, 40},   // ' "
    {53, 41},   // ` ~
    {54, 51},   // , <
    {55, 52},   // . >
    {56, 53},   // / ?
    {57, 58},   // Caps Lock
    // F1..F12.
    {58, 59}, {59, 60}, {60, 61}, {61, 62}, {62, 63}, {63, 64}, {64, 65}, {65, 66},
    {66, 67}, {67, 68}, {68, 87}, {69, 88},
    {70, 183},  // Print Screen (E0 37)
    {71, 70},   // Scroll Lock
    {72, 197},  // Pause (E1 1D 45, numbered like E0 45)
    {73, 210},  // Insert
    {74, 199},  // Home
    {75, 201},  // Page Up
    {76, 211},  // Delete
    {77, 207},  // End
    {78, 209},  // Page Down
    {79, 205},  // Right
    {80, 203},  // Left
    {81, 208},  // Down
    {82, 200},  // Up
    {83, 69},   // Num Lock
    {84, 181},  // keypad /
    {85, 55},   // keypad *
    {86, 74},   // keypad -
    {87, 78},   // keypad +
    {88, 156},  // keypad Enter
    // Keypad 1..9, 0 and the decimal point.
    {89, 79}, {90, 80}, {91, 81}, {92, 75}, {93, 76}, {94, 77}, {95, 71}, {96, 72},
    {97, 73}, {98, 82}, {99, 83},
    {100, 86},  // the ISO key right of Left Shift
    {101, 221}, // Menu (application key)
    {102, 222}, // Power
    {103, 141}, // keypad =
    {104, 100}, {105, 101}, {106, 102},  // F13..F15
    {127, 160}, // Mute
    {128, 176}, // Volume Up
    {129, 174}, // Volume Down
    {133, 179}, // keypad , (Brazilian keyboards)
    {135, 115}, // Ro (International 1)
    {136, 112}, // Katakana/Hiragana
    {137, 125}, // Yen
    {138, 121}, // Henkan (convert)
    {139, 123}, // Muhenkan (no convert)
    {144, 242}, // Hangul/English
    {145, 241}, // Hanja
    {224, 29},  // Left Ctrl
    {225, 42},  // Left Shift
    {226, 56},  // Left Alt
    {227, 219}, // Left Windows
    {228, 157}, // Right Ctrl
    {229, 54},  // Right Shift (not extended)
    {230, 184}, // Right Alt (AltGr)
    {231, 220}, // Right Windows
    {258, 153}, // next track
    {259, 144}, // previous track
    {260, 164}, // stop
    {261, 162}, // play/pause
    {262, 160}, // mute (media)
    {263, 237}, // media select
    {265, 236}, // mail
    {266, 161}, // calculator
    {267, 235}, // my computer
    {268, 229}, // web search
    {269, 178}, // web home
    {270, 234}, // web back
    {271, 233}, // web forward
    {272, 232}, // web stop
    {273, 231}, // web refresh
    {274, 230}, // web favourites
    {282, 223}, // sleep
};

// The set-1 code of an SDL scancode, 0 for a key without one.
constexpr int keyCodeOfScancode(int scancode) {
    for (const KeyMapping& mapping : KeyMappings) {
        if (mapping.scancode == scancode) return mapping.code;
    }
    return 0;
}

}  // namespace plk
