// The font sheet: 32 x 32 cells of 8 x 8, white ink on black. Cells 1 to 94 hold
// the characters "!" to "~", cells 96 to 98 the play screen's three markers; the
// rest stay blank.
#include "assetgen/look/look.h"

namespace plk::gen {
namespace {

constexpr int sheetSize = 256;   // pixels on a side
constexpr int cellSize = 8;      // pixels on a side of one glyph cell
constexpr int cellsPerRow = 32;  // cells across the sheet
constexpr int firstCode = 32;    // character code of cell 0
constexpr int targetMarkerCell = 96;
constexpr int beatMarkerCell = 97;
constexpr int energyPipCell = 98;

void ink(PngPicture& sheet, int cell, int column, int row) {
    const int x = (cell % cellsPerRow) * cellSize + column;
    const int y = (cell / cellsPerRow) * cellSize + row;
    std::uint8_t* pixel = &sheet.pixels[(std::size_t(y) * sheetSize + x) * 3];
    pixel[0] = pixel[1] = pixel[2] = 255;
}

void drawCharacters(PngPicture& sheet) {
    for (int code = 33; code <= 126; ++code) {
        const auto face = glyphFace(code);
        for (int row = 0; row < glyphRowsPerFace; ++row)
            for (int column = 0; column < glyphInkColumns; ++column)
                if (face[row][column] == '#') ink(sheet, code - firstCode, column + 1, row);
    }
}

void drawMarkers(PngPicture& sheet) {
    // The target: a one-pixel outline of columns and rows 1 to 6.
    for (int i = 1; i <= 6; ++i) {
        ink(sheet, targetMarkerCell, i, 1);
        ink(sheet, targetMarkerCell, i, 6);
        ink(sheet, targetMarkerCell, 1, i);
        ink(sheet, targetMarkerCell, 6, i);
    }
    // A beat: the 4 x 4 square that fills the target's interior.
    for (int row = 2; row <= 5; ++row)
        for (int column = 2; column <= 5; ++column) ink(sheet, beatMarkerCell, column, row);
    // An energy pip: column 1, rows 1 to 6.
    for (int row = 1; row <= 6; ++row) ink(sheet, energyPipCell, 1, row);
}

}  // namespace

PngPicture makeFontSheet() {
    PngPicture sheet = rgbPicture(sheetSize, sheetSize);
    drawCharacters(sheet);
    drawMarkers(sheet);
    return sheet;
}

}  // namespace plk::gen
