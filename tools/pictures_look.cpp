// pictures_look ASSETDIR OUTDIR: shows the generated pictures as the game shows them.
// Writes look_frames.png, the 256 animation frames each at 256 x 128 through the
// game's dither filter in a 16 x 16 grid; look_title.png, the title screen's layers
// composed in the title's order and scaled 3x; and look_song_barsNN.png, the frames
// in the order the song plays them, one bar of sixteen steps per row, eight bars per
// file. It reads the PNGs and frameSequence.bin from the asset folder; the glyphs
// come from the game's own loadGlyphs. It also prints, per row of the sheet, how many
// of the song's steps show it, its mean grey and its share of flat darkest grey as
// shown with the share of its darkest frame, and those figures for the whole song,
// then the mean grey of each bar of the song and, per row, how much of the picture
// changes on the song's beat steps against its other steps.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assetgen/common/file_output.h"
#include "assetgen/common/png_writer.h"
#include "content/title_art.h"
#include "platform/display/drawing.h"
#include "platform/display/image.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace {

constexpr int screenWidth = 256, screenHeight = 144;    // the frame buffer
constexpr int frameWidth = 128, frameHeight = 64;       // one animation frame
constexpr int framesAcross = 16, frameCount = 256;
constexpr int titleScale = 3;                           // the window's scale
constexpr int songSteps = 736, stepsPerBar = 16;        // the frame sequence
constexpr int barsPerFile = 8;
const char* const startPrompt = "CTRL OR SHIFT OR MOUSE BUTTON TO START";


plk::ImageHandle loadPicture(const std::string& folder, const char* name) {
    const std::vector<unsigned char> bytes = plk::gen::readBytes(folder + "/" + name);
    const plk::ImageHandle image = bytes.empty() ? 0 : plk::loadImage(-1, bytes.data(), bytes.size());
    if (image == 0) std::fprintf(stderr, "pictures_look: cannot load %s/%s\n", folder.c_str(), name);
    return image;
}

// A black image to draw into: the stand-in for the frame buffer.
plk::ImageHandle blankCanvas(int width, int height) {
    const std::vector<unsigned char> png = plk::gen::encodePng(plk::gen::rgbPicture(width, height));
    return plk::loadImage(-1, png.data(), png.size());
}

// Copies the open drawing's pixels (x0, y0, w, h) into `out` at (ox, oy), each pixel
// as scale x scale.
void copyOut(plk::gen::PngPicture& out, int x0, int y0, int w, int h, int ox, int oy, int scale) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const plk::Colour c = plk::readPixel(x0 + x, y0 + y);
            for (int j = 0; j < scale; ++j)
                for (int i = 0; i < scale; ++i) {
                    std::uint8_t* p = &out.pixels[(std::size_t(oy + y * scale + j) * out.width + ox + x * scale + i) * 3];
                    p[0] = std::uint8_t(c & 255);
                    p[1] = std::uint8_t((c >> 8) & 255);
                    p[2] = std::uint8_t((c >> 16) & 255);
                }
        }
}

// One dithered frame at 256 x 128, copied into `out` at (ox, oy).
void drawFrameInto(plk::gen::PngPicture& out, plk::ImageHandle frame, plk::ImageHandle canvas, int ox, int oy) {
    plk::beginDrawing(plk::imageTarget(canvas));
    plk::fillBox(0, 0, screenWidth, screenHeight, plk::rgb(0, 0, 0));
    plk::setDrawingMode(plk::DrawFilter);
    plk::setPixelFilter(plk::DitherFilter);
    plk::drawImage(frame, 0, 8, 2 * frameWidth, 2 * frameHeight);
    copyOut(out, 0, 8, 2 * frameWidth, 2 * frameHeight, ox, oy, 1);
    plk::endDrawing();
}

bool writeContactSheet(const std::string& out, const std::vector<plk::ImageHandle>& frames, plk::ImageHandle canvas) {
    plk::gen::PngPicture sheet = plk::gen::rgbPicture(framesAcross * 2 * frameWidth, framesAcross * 2 * frameHeight);
    for (int n = 0; n < frameCount; ++n)
        drawFrameInto(sheet, frames[n], canvas, (n % framesAcross) * 2 * frameWidth, (n / framesAcross) * 2 * frameHeight);
    return plk::gen::writePng(out + "/look_frames.png", sheet);
}

// The frame sequence: 736 little-endian 32-bit frame numbers; empty if unreadable.
std::vector<int> readSequence(const std::string& path) {
    const std::vector<unsigned char> bytes = plk::gen::readBytes(path);
    std::vector<int> steps;
    if (bytes.size() != std::size_t(songSteps) * 4) return steps;
    for (int k = 0; k < songSteps; ++k) {
        const unsigned char* at = &bytes[std::size_t(k) * 4];
        const std::uint32_t v = at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t(at[3]) << 24;
        steps.push_back(int(std::int32_t(v)));
    }
    return steps;
}

bool writeSong(const std::string& out, const std::vector<int>& sequence, const std::vector<plk::ImageHandle>& frames,
               plk::ImageHandle canvas) {
    const int bars = songSteps / stepsPerBar;
    for (int first = 0; first < bars; first += barsPerFile) {
        const int count = std::min(barsPerFile, bars - first);
        plk::gen::PngPicture strip = plk::gen::rgbPicture(stepsPerBar * 2 * frameWidth, count * 2 * frameHeight);
        for (int bar = 0; bar < count; ++bar)
            for (int s = 0; s < stepsPerBar; ++s) {
                const int frame = sequence[(first + bar) * stepsPerBar + s];
                if (frame < 0 || frame >= frameCount) continue;
                drawFrameInto(strip, frames[frame], canvas, s * 2 * frameWidth, bar * 2 * frameHeight);
            }
        char name[64];
        std::snprintf(name, sizeof name, "/look_song_bars%02d.png", first);
        if (!plk::gen::writePng(out + name, strip)) return false;
    }
    return true;
}

// Whether the dither paints this grey as flat darkest grey (grey 16's colour at
// every position of the pattern).
bool flatDark(plk::Colour grey) {
    const plk::Colour darkest = plk::DitherFilter(0, 0, plk::rgb(16, 16, 16), 0) & 0xFFFFFF;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((plk::DitherFilter(x, y, grey, 0) & 0xFFFFFF) != darkest) return false;
    return true;
}

// The share of a shown frame's pixels whose grey level changes by two or more from
// frame a to frame b: a moving edge or a flaring light, not grain or shimmer.
double movedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int moved = 0;
    for (std::size_t i = 0; i < a.size(); ++i) moved += std::abs(int(a[i]) - int(b[i])) >= 2;
    return double(moved) / double(a.size());
}

// Per row, as the song shows it: how much of the picture changes on the steps that
// start a beat (every fourth) and on the others, over the steps that go from one of
// the row's frames to another (a hold counts as no change; a cut from another row
// does not count).
void printBeatChange(const std::vector<int>& sequence, const std::vector<std::vector<std::uint8_t>>& levels) {
    std::printf("row  beat steps  change   other steps  change\n");
    for (int row = 0; row < frameCount / framesAcross; ++row) {
        double beat = 0, other = 0;
        int beats = 0, others = 0;
        for (std::size_t s = 1; s < sequence.size(); ++s) {
            const int a = sequence[s - 1], b = sequence[s];
            if (a / framesAcross != row || b / framesAcross != row) continue;
            const double change = movedShare(levels[a], levels[b]);
            if (s % 4 == 0) beat += change, ++beats;
            else other += change, ++others;
        }
        if (beats + others == 0) continue;
        std::printf("%3d  %10d  %5.1f%%  %11d  %5.1f%%\n", row, beats, beats ? 100 * beat / beats : 0.0, others,
                    others ? 100 * other / others : 0.0);
    }
}

// Per row: steps shown, mean grey and flat darkest share of the frames as drawn at
// 256 x 128 (smoothed, before the dither); then the song's share and its steps over
// half dark.
void printFigures(const std::vector<int>& sequence, const std::vector<plk::ImageHandle>& frames,
                  plk::ImageHandle canvas) {
    std::vector<double> meanGrey(frameCount), darkShare(frameCount);
    std::vector<std::vector<std::uint8_t>> levels(frameCount);  // each shown pixel's grey level
    for (int n = 0; n < frameCount; ++n) {
        plk::beginDrawing(plk::imageTarget(canvas));
        plk::drawImage(frames[n], 0, 8, 2 * frameWidth, 2 * frameHeight);
        double sum = 0;
        int dark = 0;
        for (int y = 0; y < 2 * frameHeight; ++y)
            for (int x = 0; x < 2 * frameWidth; ++x) {
                const plk::Colour c = plk::readPixel(x, 8 + y);
                sum += c & 255;
                dark += flatDark(c);
                levels[n].push_back(std::uint8_t((c & 255) >> 4));
            }
        plk::endDrawing();
        meanGrey[n] = sum / (4 * frameWidth * frameHeight);
        darkShare[n] = double(dark) / (4 * frameWidth * frameHeight);
    }
    std::vector<int> steps(frameCount / framesAcross, 0);
    double songDark = 0;
    int overHalf = 0;
    for (int frame : sequence) {
        if (frame < 0 || frame >= frameCount) continue;
        ++steps[frame / framesAcross];
        songDark += darkShare[frame];
        overHalf += darkShare[frame] > 0.5;
    }
    std::printf("row  steps  mean grey  flat darkest  darkest frame\n");
    for (int row = 0; row < frameCount / framesAcross; ++row) {
        double grey = 0, dark = 0;
        int darkestFrame = row * framesAcross;
        for (int n = row * framesAcross; n < (row + 1) * framesAcross; ++n) {
            grey += meanGrey[n] / framesAcross;
            dark += darkShare[n] / framesAcross;
            if (darkShare[n] > darkShare[darkestFrame]) darkestFrame = n;
        }
        std::printf("%3d  %5d  %9.1f  %11.1f%%  %5.1f%% (%3d)\n", row, steps[row], grey, 100 * dark,
                    100 * darkShare[darkestFrame], darkestFrame);
    }
    if (!sequence.empty())
        std::printf("song: %.1f%% flat darkest grey, %d of %zu steps over half\n", 100 * songDark / sequence.size(),
                    overHalf, sequence.size());
    // Bar by bar: the mean grey of the frames its sixteen steps show, and the darkest bar.
    const int bars = int(sequence.size()) / stepsPerBar;
    int darkestBar = 0;
    std::vector<double> barGrey(bars, 0.0);
    std::printf("mean grey per bar:");
    for (int bar = 0; bar < bars; ++bar) {
        for (int s = 0; s < stepsPerBar; ++s) {
            const int frame = sequence[bar * stepsPerBar + s];
            if (frame >= 0 && frame < frameCount) barGrey[bar] += meanGrey[frame] / stepsPerBar;
        }
        if (barGrey[bar] < barGrey[darkestBar]) darkestBar = bar;
        std::printf("%s %2d:%5.1f", bar % 8 == 0 ? "\n " : "", bar, barGrey[bar]);
    }
    if (bars > 0) std::printf("\ndarkest bar: %d, mean grey %.1f\n", darkestBar, barGrey[darkestBar]);
    printBeatChange(sequence, levels);
}

bool writeTitle(const std::string& out, plk::ImageHandle frame0, plk::ImageHandle canvas) {
    plk::beginDrawing(plk::imageTarget(canvas));
    plk::setDrawingMode(plk::DrawPlain);
    plk::fillBox(0, 0, screenWidth, screenHeight, plk::rgb(0, 0, 0));
    plk::setDrawingMode(plk::DrawFilter);
    plk::setPixelFilter(plk::DitherFilter);
    plk::drawImage(frame0, 0, 8, 2 * frameWidth, 2 * frameHeight);
    plk::drawImage(plk::titleLogo, 24, 10, 216, 94);
    plk::setPixelFilter(plk::BlackKeyFilter);
    plk::drawImage(plk::creditCaption, 192, 122);
    // The prompt scrolls; shown here where it stands centred.
    const int promptLength = int(std::string(startPrompt).size());
    plk::drawText(startPrompt, 0, plk::centredTextX(promptLength), 0, plk::textAdvance);
    plk::gen::PngPicture title = plk::gen::rgbPicture(screenWidth * titleScale, screenHeight * titleScale);
    copyOut(title, 0, 0, screenWidth, screenHeight, 0, 0, titleScale);
    plk::endDrawing();
    return plk::gen::writePng(out + "/look_title.png", title);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pictures_look ASSETDIR OUTDIR\n");
        return 2;
    }
    const std::string assets = argv[1], out = argv[2];
    plk::loadGlyphs();
    const std::vector<unsigned char> palette = plk::gen::readBytes(assets + "/ditherPalette.png");
    plk::loadDitherTable(palette.data(), palette.size());
    plk::titleLogo = loadPicture(assets, "titleLogo.png");
    plk::creditCaption = loadPicture(assets, "creditCaption.png");
    const plk::ImageHandle sheet = loadPicture(assets, "frameSheet.png");
    if (palette.empty() || plk::titleLogo == 0 || plk::creditCaption == 0 || sheet == 0) return 1;
    std::vector<plk::ImageHandle> frames;
    for (int n = 0; n < frameCount; ++n)
        frames.push_back(plk::cutImage(sheet, -1, (n % framesAcross) * frameWidth, (n / framesAcross) * frameHeight,
                                       frameWidth, frameHeight));
    plk::freeImage(sheet);
    const plk::ImageHandle canvas = blankCanvas(screenWidth, screenHeight);
    bool ok = writeContactSheet(out, frames, canvas) && writeTitle(out, frames[0], canvas);
    const std::vector<int> sequence = readSequence(assets + "/frameSequence.bin");
    if (sequence.empty()) std::printf("pictures_look: no frameSequence.bin, no song strips\n");
    else ok = ok && writeSong(out, sequence, frames, canvas);
    printFigures(sequence, frames, canvas);
    std::printf("pictures_look: %s\n", ok ? "wrote the contact sheet, the title and the song strips" : "failed");
    return ok ? 0 : 1;
}
