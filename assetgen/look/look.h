// The picture jobs of assetgen_look: each makes one of the game's images.
#pragma once
#include <array>
#include <string>

#include "assetgen/common/png_writer.h"

namespace plk::gen {

constexpr int glyphRowsPerFace = 7;  // rows 0 (ascenders) to 6 (descenders) of a cell
constexpr int glyphInkColumns = 5;   // ink columns 1 to 5 of a cell

// The face of one printable character (codes 33 to 126): seven rows of five columns,
// '#' for ink; the rows stand in cell rows 0 to 6, the columns in cell columns 1 to 5.
// Aborts for codes outside 33..126.
std::array<std::string, glyphRowsPerFace> glyphFace(int code);

PngPicture makeFontSheet();
PngPicture makeDitherPalette();
// The 256 animation frames; `threads` workers render the clips.
PngPicture makeFrameSheet(int threads);
PngPicture makeTitleLogo();
PngPicture makeCreditCaption();
// The icon at size x size pixels: 256, 128, 64, 48 (also the window icon), 32 or 16.
PngPicture makeIcon(int size);

}  // namespace plk::gen
