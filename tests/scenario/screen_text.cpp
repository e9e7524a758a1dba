/*
 * Turns cells of the frame buffer into bit patterns and looks them up in a table of the font's own
 * patterns. learnGlyphs fills that table by drawing the characters in a grid and reading them
 * back, so it has to run before textOnLine; until then any ink reads as "?". Both sides use the
 * same cell reader, so their patterns compare bit for bit.
 */
#include "screen_text.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display/drawing.h"
#include "platform/headless/headless.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace plk::test {
namespace {

constexpr int cellWidth = textAdvance;  // a character's cell: its advance ...
constexpr int cellHeight = glyphSize;   // ... by the glyph's height
constexpr int firstCode = 33, lastCode = 126;
constexpr int perRow = 256 / cellWidth;

using Ink = std::uint64_t;  // one bit per pixel of a cell, row by row
std::array<Ink, lastCode + 1> glyphInk{};

Ink inkOfCell(int x, int y) {
    const std::vector<Colour>& fb = headlessSpritePixels(0);
    Ink ink = 0;
    for (int row = 0; row < cellHeight; ++row) {
        for (int column = 0; column < cellWidth; ++column) {
            const int px = x + column, py = y + row;
            const bool lit = px >= 0 && px < 256 && py >= 0 && py < 144 && (fb[py * 256 + px] & 0xFFFFFF) != 0;
            // Row 2, column 3 sets bit 2 * 6 + 3 = 15. The last bit is 47, so the shifted 1 must
            // be 64 bits wide.
            if (lit) ink |= Ink{1} << (row * cellWidth + column);
        }
    }
    return ink;
}

char characterOf(Ink ink) {
    if (ink == 0) return ' ';
    for (int code = firstCode; code <= lastCode; ++code) {
        if (glyphInk[code] == ink) return static_cast<char>(code);
    }
    return '?';
}

void drawAllCharacters() {
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawPlain);
    fillBox(0, 0, 256, 144, 0);
    setDrawingMode(DrawFilter);
    setPixelFilter(BlackKeyFilter);
    for (int code = firstCode; code <= lastCode; ++code) {
        const int i = code - firstCode;
        const char text[2] = {static_cast<char>(code), 0};
        // With 42 cells to a row, code 75 has i = 42 and lands at x 0, y 8.
        drawText(text, 0, (i % perRow) * cellWidth, (i / perRow) * cellHeight, textAdvance);
    }
    endDrawing();
}

}  // namespace

void learnGlyphs() {
    drawAllCharacters();
    for (int code = firstCode; code <= lastCode; ++code) {
        const int i = code - firstCode;
        glyphInk[code] = inkOfCell((i % perRow) * cellWidth, (i / perRow) * cellHeight);
    }
    beginDrawing(spriteTarget(0));
    fillBox(0, 0, 256, 144, 0);
    endDrawing();
}

ScreenText textOnLine(int y, int x0, int x1) {
    // The cells may start at any of six offsets; the one that reads the most ink as
    // characters is the one the text was drawn at.
    ScreenText best;
    int bestUnread = 1 << 30;
    for (int offset = 0; offset < cellWidth; ++offset) {
        std::string line;
        int first = x0 + offset;
        int unread = 0;
        for (int x = first; x + cellWidth <= x1; x += cellWidth) {
            const char c = characterOf(inkOfCell(x, y));
            unread += c == '?';
            line += c;
        }
        const std::size_t start = line.find_first_not_of(' ');
        // A blank reading has no unread cells and would otherwise beat the real text. If every
        // offset is blank, x stays -1.
        if (start == std::string::npos) continue;
        const std::size_t end = line.find_last_not_of(' ');
        if (unread < bestUnread) {
            bestUnread = unread;
            // With x0 = 0, offset 2 and three leading spaces, x is 2 + 3 * 6 = 20.
            best = ScreenText{first + static_cast<int>(start) * cellWidth, line.substr(start, end - start + 1)};
        }
    }
    return best;
}

}  // namespace plk::test
