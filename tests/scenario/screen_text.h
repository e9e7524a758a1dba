// Reads text back off the frame buffer: each 6 x 8 cell of a text line is matched
// against the game's own glyphs, so a test can check the very digits on the screen.
#pragma once
#include <ostream>
#include <string>

namespace plk::test {

// A text found on a line: the x of its first character's cell and its characters,
// spaces inside it included; x is -1 and text "" when the span holds no text.
struct ScreenText {
    int x = -1;
    std::string text;
    bool operator==(const ScreenText&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const ScreenText& t) {
    return out << '"' << t.text << "\" at x " << t.x;
}

// Draws every printable character into the frame buffer with the loaded font and
// keeps the ink of each; needs the glyphs and an open frame buffer, and leaves the
// frame buffer black. Call once after loading.
void learnGlyphs();

// The text on the 8-row line from row y, within columns x0 to x1 - 1, as drawn with an
// advance of 6: "?" stands for a cell of ink that is no character, so that a marker
// or a stray pixel shows.
ScreenText textOnLine(int y, int x0 = 0, int x1 = 256);

}  // namespace plk::test
