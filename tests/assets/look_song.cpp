/*
 * Draws every frame of the sheet twice onto one shared canvas, plain and dithered, and keeps both
 * pixel lists by frame number. The sequence then maps a song step to such a number, so a repeated
 * frame is drawn only once. The dither table has to be loaded before the first filtered draw. The
 * two measures at the end read only the low byte of a pixel, which is why they take the plain
 * greys and not the dithered colours.
 */
#include "tests/assets/look_song.h"

#include <cstdlib>

#include "assetgen/common/png_writer.h"
#include "platform/display/image.h"
#include "presentation/filters.h"
#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

constexpr int frameWidth = 128, frameHeight = 64;  // one frame of the sheet
constexpr int bandTop = 8;                         // the animation band's first row

}  // namespace

std::unique_ptr<SongPictures> loadSongPictures() {
    const std::vector<unsigned char> palette = readFileBytes(lookAssetPath("ditherPalette.png"));
    const std::vector<unsigned char> sheetBytes = readFileBytes(lookAssetPath("frameSheet.png"));
    const std::vector<unsigned char> bytes = readFileBytes(lookAssetPath("frameSequence.bin"));
    // Four bytes a step make 2944 bytes; a sequence of any other length is refused whole.
    if (palette.empty() || sheetBytes.empty() || bytes.size() != std::size_t(songSteps) * 4) return nullptr;
    loadDitherTable(palette.data(), palette.size());
    const ImageHandle sheet = loadImage(-1, sheetBytes.data(), sheetBytes.size());
    const std::vector<unsigned char> blank = gen::encodePng(gen::rgbPicture(shownWidth, bandTop + shownHeight + 8));
    const ImageHandle canvas = loadImage(-1, blank.data(), blank.size());
    if (sheet == 0 || canvas == 0) return nullptr;
    auto song = std::make_unique<SongPictures>();
    song->shown.resize(songFrameCount);
    song->resampled.resize(songFrameCount);
    // Frames run left to right, then down: frame 35 is column 3 of row 2, cut at (384, 128).
    for (int n = 0; n < songFrameCount; ++n) {
        const ImageHandle frame = cutImage(sheet, -1, (n % songFramesPerRow) * frameWidth,
                                           (n / songFramesPerRow) * frameHeight, frameWidth, frameHeight);
        // Once plainly, for the resampled greys the filter is handed, and once
        // through the filter, for the colours the player sees.
        for (const bool filtered : {false, true}) {
            beginDrawing(imageTarget(canvas));
            fillBox(0, 0, shownWidth, bandTop + shownHeight + 8, rgb(0, 0, 0));
            // The plain pass sets no mode itself, so it depends on the filter not carrying over
            // from the previous frame's filtered pass.
            if (filtered) {
                setDrawingMode(DrawFilter);
                setPixelFilter(DitherFilter);
            }
            drawImage(frame, 0, bandTop, shownWidth, shownHeight);
            Shown& out = filtered ? song->shown[n] : song->resampled[n];
            out.reserve(shownPixels);
            for (int y = 0; y < shownHeight; ++y)
                for (int x = 0; x < shownWidth; ++x) out.push_back(readPixel(x, bandTop + y) & 0xFFFFFFu);
            endDrawing();
        }
        freeImage(frame);
    }
    freeImage(canvas);
    freeImage(sheet);
    song->darkest = DitherFilter(0, 0, rgb(16, 16, 16), 0) & 0xFFFFFFu;
    // Lowest byte first: 44, 1, 0, 0 reads as 300. The top byte is shifted as unsigned to keep
    // clear of signed overflow.
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
        song->sequence.push_back(
            int(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | unsigned(bytes[at + 3]) << 24));
    return song;
}

double movedShare(const Shown& a, const Shown& b, Box box) {
    int moved = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const int i = y * shownWidth + x;
            // Each grey is cut down to its step before comparing: 32 to 63 is steps 2 and 3 and
            // does not count, while 47 to 64 is steps 2 and 4 and does.
            moved += std::abs(int(a[i] & 0xFF) / 16 - int(b[i] & 0xFF) / 16) >= 2;
        }
    // The box must hold at least one pixel, or this divides by zero.
    return double(moved) / ((box.x1 - box.x0) * (box.y1 - box.y0));
}

double meanGrey(const Shown& frame) {
    double sum = 0;
    for (Colour c : frame) sum += c & 0xFF;
    return sum / double(frame.size());
}

}  // namespace plk::test
