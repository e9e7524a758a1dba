// The credit caption of the title screen: two lines in the game's own pixel face,
// amber with a dark-grey edge, on black.
#include "assetgen/look/look.h"

namespace plk::gen {
namespace {

constexpr int captionWidth = 63, captionHeight = 13;  // pixels
constexpr int blackIndex = 0, edgeIndex = 1, inkIndex = 2;
constexpr int advance = 6;                            // pixels per character
const char* const captionLines[2] = {"SONG + ART", "MADE BY US"};
constexpr int lineTops[2] = {1, 7};                   // top row of each line's capitals

const std::vector<Rgb> captionColours = {{0, 0, 0}, {42, 42, 42}, {248, 201, 0}};

}  // namespace

PngPicture makeCreditCaption() {
    PngPicture caption = indexedPicture(captionWidth, captionHeight, 4, captionColours);
    auto at = [&](int x, int y) -> std::uint8_t& { return caption.pixels[std::size_t(y) * captionWidth + x]; };
    for (int line = 0; line < 2; ++line) {
        const std::string text = captionLines[line];
        const int width = int(text.size()) * advance - 1;
        const int left = (captionWidth - width) / 2;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ' ') continue;
            const auto face = glyphFace(text[i]);
            // Capitals stand in face rows 1 to 5.
            for (int row = 1; row <= 5; ++row)
                for (int column = 0; column < glyphInkColumns; ++column)
                    if (face[row][column] == '#')
                        at(left + int(i) * advance + column, lineTops[line] + row - 1) = inkIndex;
        }
    }
    // The edge: every black pixel touching ink, diagonals included.
    PngPicture inked = caption;
    for (int y = 0; y < captionHeight; ++y)
        for (int x = 0; x < captionWidth; ++x) {
            if (inked.pixels[std::size_t(y) * captionWidth + x] != blackIndex) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < captionWidth && ny < captionHeight &&
                        inked.pixels[std::size_t(ny) * captionWidth + nx] == inkIndex)
                        touches = true;
                }
            if (touches) at(x, y) = edgeIndex;
        }
    return caption;
}

}  // namespace plk::gen
