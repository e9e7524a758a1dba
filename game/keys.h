// The keys the game reads, by PC set-1 scan code (extended keys + 128).
#pragma once

namespace plk {

constexpr int keyEscape = 1;
constexpr int keyReturn = 28;       // the main Return key, not the keypad's Enter
constexpr int keyLeftCtrl = 29;
constexpr int keyLeftShift = 42;
constexpr int keyRightShift = 54;
constexpr int keyLeftAlt = 56;
constexpr int keyRightCtrl = 157;
constexpr int anyKey = -1;          // keyDown: any key at all

}  // namespace plk
