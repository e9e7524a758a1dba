// pictures_sound ASSETDIR OUTDIR: draws the song's two mixes as spectrograms, the
// main mix above the alternate one, with the chart's beats marked between them and
// bar lines across, and below them what the main mix has that the other lacks (the
// melody), so the melody can be checked against the chart by eye.
// Writes sound_song.png (the whole song, 2 pixels per step), sound_bars_NN.png
// (eight bars from bar NN, 8 pixels per step) and sound_loudness.png (the short-term
// loudness of both mixes, bar by bar, against the integrated loudness and the target).
// For listening it also writes the final section, bars 36 to 45, of each mix
// (sound_finale_main.wav, sound_finale_alt.wav), the buzz alone (sound_buzz.wav, and its
// spectrogram sound_buzz.png) and the alternate mix of bars 37 and 38 with the buzz
// started wherever a beat of bar 37 is missed (sound_buzz_over_finale.wav).
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assetgen/common/fft.h"
#include "assetgen/common/loudness.h"
#include "assetgen/common/png_writer.h"

namespace {

constexpr int stepFrames = 8820;   // 44,100 x 15 / 75
constexpr int songSteps = 736;
constexpr int chartEntries = 2048;
constexpr int panelRows = 240;     // pixel rows of one spectrogram
constexpr int stripRows = 14;      // the beat strip between the two
constexpr double lowHz = 40.0, highHz = 16000.0;  // the spectrogram's log axis
// These levels map to 0 and 1 on the heat scale; -50 dB lands halfway, at 0.5, and levels beyond
// either end take the end colour.
constexpr double floorDb = -95.0, topDb = -5.0;

using plk::gen::fft;
using plk::gen::PngPicture;
using plk::gen::Rgb;

// Keeps only the first channel of the track. Returns an empty vector if the file cannot be opened,
// which main takes as failure.
std::vector<float> decodeMono(const std::string& path) {
    OggVorbis_File vf;
    std::vector<float> out;
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        // Zero is the end of the stream and a negative value an error; both end the loop, and what
        // was decoded before is kept.
        if (n <= 0) break;
        // The buffers behind pcm belong to the decoder and last only until the next read, so the
        // samples are copied out at once.
        out.insert(out.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return out;
}

// The beat steps of tempoChart.bin: a tempo, then 2,048 32-bit little-endian entries.
std::vector<bool> readChart(const std::string& path) {
    // A file that cannot be opened gives no bytes, and so a chart with no beats rather than an
    // error.
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<bool> beats(chartEntries, false);
    // Entry s fills bytes 4 + 4s to 7 + 4s, after the four bytes of the tempo. The test asks for
    // the last of them, so a short file leaves the remaining steps without beats.
    for (int s = 0; s < chartEntries && 4 + 4 * s + 3 < static_cast<int>(b.size()); ++s) {
        const std::size_t i = 4 + 4 * s;
        // An entry that is not zero is a beat, whatever its value, so the byte order does not
        // matter here.
        beats[s] = (b[i] | b[i + 1] | b[i + 2] | b[i + 3]) != 0;
    }
    return beats;
}

// Black through blue, magenta and orange to pale yellow, for 0 to 1.
Rgb heat(double x) {
    // Five stops make four equal segments with linear blending between them. For x = 0.625 the
    // scaled value is 2.5, so the colour is halfway between stops 2 and 3: 195, 70, 100.
    static const double stops[][3] = {{0, 0, 0}, {20, 20, 110}, {150, 30, 160}, {240, 110, 40}, {255, 240, 170}};
    x = std::clamp(x, 0.0, 1.0) * 4.0;
    // At x = 1 the scaled value is 4; holding i at 3 keeps stops[i + 1] inside the table and gives
    // the last stop with f = 1.
    const int i = std::min(3, static_cast<int>(x));
    const double f = x - i;
    Rgb c;
    for (int k = 0; k < 3; ++k) c[k] = static_cast<std::uint8_t>(stops[i][k] + f * (stops[i + 1][k] - stops[i][k]));
    return c;
}

// Drops pixels outside the picture, so callers may draw over the edge without clipping, as
// drawMarks does at its last step.
void setPixel(PngPicture& p, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    std::uint8_t* px = &p.pixels[3 * (static_cast<std::size_t>(y) * p.width + x)];
    px[0] = c[0];
    px[1] = c[1];
    px[2] = c[2];
}

// One spectrogram panel of `samples` from step `firstStep`, `pxPerStep` columns a step.
void drawSpectrogram(PngPicture& p, int top, const std::vector<float>& samples, int firstStep, int pxPerStep,
                     int fftSize) {
    // 4,410 sample frames a column at 2 pixels per step, and 1,102.5 at 8, where windows of 2,048
    // overlap their neighbours.
    const double framesPerColumn = static_cast<double>(stepFrames) / pxPerStep;
    std::vector<std::complex<double>> buf(fftSize);
    for (int x = 0; x < p.width; ++x) {
        const long centre = static_cast<long>(firstStep * static_cast<double>(stepFrames) + (x + 0.5) * framesPerColumn);
        for (int i = 0; i < fftSize; ++i) {
            const long at = centre - fftSize / 2 + i;
            // Places before the start or past the end of the track count as silence, so the edge
            // columns need no special case.
            const double v = at >= 0 && at < static_cast<long>(samples.size()) ? samples[at] : 0.0;
            // The Hann window fades both ends of the slice, so that cutting it out does not smear
            // energy across the spectrum.
            buf[i] = v * (0.5 - 0.5 * std::cos(2.0 * M_PI * i / fftSize));
        }
        fft(buf);
        for (int row = 0; row < panelRows; ++row) {
            // Each row covers a slice of the log axis; take the strongest bin in it.
            const double f0 = lowHz * std::pow(highHz / lowHz, static_cast<double>(panelRows - 1 - row) / panelRows);
            // Row 0 ends at highHz and the bottom row starts at lowHz; each row spans about 2.5
            // per cent in frequency.
            const double f1 = lowHz * std::pow(highHz / lowHz, static_cast<double>(panelRows - row) / panelRows);
            const int b0 = static_cast<int>(f0 * fftSize / 44100.0);
            // Low rows are narrower than a bin: with 2,048 points a bin is about 21.5 Hz wide, so
            // the row from 40 to 41 Hz reads bin 1 alone, and neighbouring rows show the same bin.
            const int b1 = std::max(b0, static_cast<int>(f1 * fftSize / 44100.0));
            double m = 0.0;
            for (int b = b0; b <= b1 && b < fftSize / 2; ++b) m = std::max(m, std::abs(buf[b]));
            // A full-scale sine peaks at fftSize / 2, halved again by the window's mean of 0.5, so
            // dividing by fftSize / 4 puts it at 0 dB. The tiny addend keeps the logarithm finite
            // for silence, at -240 dB.
            const double db = 20.0 * std::log10(m / (fftSize / 4.0) + 1e-12);
            setPixel(p, x, top + row, heat((db - floorDb) / (topDb - floorDb)));
        }
    }
}

// Must run after the spectrograms, since it paints over them. Beats are marked in the upper strip;
// the lower one carries only bar lines.
void drawMarks(PngPicture& p, int firstStep, int steps, int pxPerStep, const std::vector<bool>& beats) {
    const Rgb barLine = {90, 90, 90}, beatMark = {80, 255, 120}, strip = {25, 25, 25};
    const int stripTop = panelRows;
    for (int y = stripTop; y < stripTop + stripRows; ++y)
        for (int x = 0; x < p.width; ++x) {
            setPixel(p, x, y, strip);
            setPixel(p, x, y + panelRows + stripRows, strip);
        }
    // The end step is included; its x equals the picture's width, so setPixel drops it.
    for (int s = firstStep; s <= firstStep + steps; ++s) {
        const int x = (s - firstStep) * pxPerStep;
        if (s % 16 == 0) {
            // Dotted, one row in three, so the spectrogram still shows through.
            for (int y = 0; y < p.height; y += 3) setPixel(p, x, y, barLine);
        }
        if (s < chartEntries && beats[s]) {
            // A mark covers half a step, 4 pixels of 8, so beats on successive steps stay apart;
            // at 2 pixels per step it is 1 pixel wide.
            for (int y = stripTop + 2; y < stripTop + stripRows - 2; ++y)
                for (int dx = 0; dx < std::max(1, pxPerStep / 2); ++dx) setPixel(p, x + dx, y, beatMark);
            // A short tick at the top of each panel, where the onset should be.
            for (int y = 0; y < 6; ++y) {
                setPixel(p, x, y, beatMark);
                setPixel(p, x, stripTop + stripRows + y, beatMark);
                setPixel(p, x, 2 * (stripTop + stripRows) + y, beatMark);
            }
        }
    }
}

bool drawPicture(const std::string& path, const std::vector<float>& main, const std::vector<float>& alt,
                 const std::vector<bool>& beats, int firstStep, int steps, int pxPerStep, int fftSize) {
    // Three panels and two strips stacked: 3 x 240 + 2 x 14 = 748 rows.
    PngPicture p = plk::gen::rgbPicture(steps * pxPerStep, 3 * panelRows + 2 * stripRows);
    drawSpectrogram(p, 0, main, firstStep, pxPerStep, fftSize);
    drawSpectrogram(p, panelRows + stripRows, alt, firstStep, pxPerStep, fftSize);
    std::vector<float> melody(main.size());
    // Subtracting sample by sample cancels what the two mixes share, which needs them aligned to
    // the sample. Past the end of a shorter alternate mix the melody stays silent.
    for (std::size_t i = 0; i < melody.size() && i < alt.size(); ++i) melody[i] = main[i] - alt[i];
    drawSpectrogram(p, 2 * (panelRows + stripRows), melody, firstStep, pxPerStep, fftSize);
    drawMarks(p, firstStep, steps, pxPerStep, beats);
    return plk::gen::writePng(path, p);
}

// --- the loudness picture ----------------------------------------------------

constexpr double topLufs = -6.0, bottomLufs = -36.0;  // the loudness axis
constexpr double targetLufs = -14.0;                  // what the master aims at
constexpr int plotLeft = 64, plotTop = 28, plotHeight = 240, barWidth = 16;
constexpr int songBars = songSteps / 16;

// A 3 x 5 pixel font for the labels: each glyph is five rows of three bits.
struct Glyph {
    char c;
    // Top row first; bit 4 is the left column, 2 the middle and 1 the right, so 'L' is four rows
    // of 4 and then a 7.
    unsigned char rows[5];
};
// Holds no lower case and lacks some capitals, such as J and V; a label that uses another
// character needs its glyph added here, or drawText leaves a gap.
constexpr Glyph font[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}},
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}},
    {'N', {6, 5, 5, 5, 5}}, {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'W', {5, 5, 7, 7, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}}, {',', {0, 0, 0, 2, 4}},
};

// Draws `text` with its top-left corner at (x, y), each font pixel `scale` wide.
void drawText(PngPicture& p, int x, int y, const std::string& text, Rgb colour, int scale = 2) {
    for (char c : text) {
        for (const Glyph& g : font) {
            if (g.c != c) continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g.rows[row] & (4 >> col))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) setPixel(p, x + col * scale + dx, y + row * scale + dy, colour);
        }
        // Three columns and one of spacing, 8 pixels at scale 2. A character without a glyph, such
        // as the space, still advances.
        x += 4 * scale;
    }
}

// Maps the axis linearly to rows, loudest at the top: -6 gives row 28, -14 row 92 and -36 row 267.
// Levels off the axis are held at its ends.
int yOfLufs(double lufs) {
    const double f = (topLufs - std::clamp(lufs, bottomLufs, topLufs)) / (topLufs - bottomLufs);
    return plotTop + static_cast<int>(std::lround(f * (plotHeight - 1)));
}

// Dashes are `dash` pixels on and as many off, counted from the picture's left edge.
void drawLevelLine(PngPicture& p, double lufs, Rgb colour, int dash) {
    const int y = yOfLufs(lufs);
    for (int x = plotLeft; x < plotLeft + songBars * barWidth; ++x)
        if ((x / dash) % 2 == 0) setPixel(p, x, y, colour);
}

// The short-term loudness (a 3 s window centred on each bar) of both mixes: the main
// mix as filled columns, the alternate mix as a line across each bar, with the main
// mix's integrated loudness and the target dashed across.
bool drawLoudness(const std::string& path, const std::vector<float>& main, const std::vector<float>& alt) {
    const Rgb background = {18, 18, 24}, grid = {55, 55, 62}, label = {200, 200, 200};
    const Rgb mainColour = {240, 110, 40}, altColour = {80, 180, 255}, target = {80, 230, 120}, whole = {255, 255, 255};
    PngPicture p = plk::gen::rgbPicture(plotLeft + songBars * barWidth + 24, plotTop + plotHeight + 48);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) setPixel(p, x, y, background);
    // Steps of 3 are exact in a double, so the loop does reach the top line at -6. Only multiples
    // of 6 get a number.
    for (double l = bottomLufs; l <= topLufs; l += 3.0) {
        const int y = yOfLufs(l);
        for (int x = plotLeft; x < plotLeft + songBars * barWidth; ++x) setPixel(p, x, y, grid);
        if (static_cast<int>(l) % 6 == 0) drawText(p, plotLeft - 30, y - 4, std::to_string(static_cast<int>(l)), label);
    }
    drawText(p, 4, plotTop - 20, "LUFS (SHORT-TERM, 3 S)", label);
    // The whole tracks are weighted once, before the loop, and every bar's window reads from the
    // result.
    const std::vector<double> wMain = plk::gen::kWeighted(main, 44100.0), wAlt = plk::gen::kWeighted(alt, 44100.0);
    const long window = static_cast<long>(plk::gen::shortTermSeconds * 44100.0);
    for (int bar = 0; bar < songBars; ++bar) {
        // Half a bar is 8 steps, so the middles lie at odd multiples of it: 70,560 for bar 0 and
        // 211,680 for bar 1.
        const long middle = (2L * bar + 1) * 8 * stepFrames;
        const double lm = plk::gen::spanLoudness(wMain, middle - window / 2, middle + window / 2);
        const double la = plk::gen::spanLoudness(wAlt, middle - window / 2, middle + window / 2);
        const int x0 = plotLeft + bar * barWidth;
        for (int y = yOfLufs(lm); y < plotTop + plotHeight; ++y)
            for (int x = x0 + 2; x < x0 + barWidth - 2; ++x) setPixel(p, x, y, mainColour);
        // Drawn after the column and one pixel wider on each side, so the alternate level stays
        // visible even inside the main mix's fill.
        for (int x = x0 + 1; x < x0 + barWidth - 1; ++x) {
            setPixel(p, x, yOfLufs(la), altColour);
            setPixel(p, x, yOfLufs(la) + 1, altColour);
        }
        if (bar % 4 == 0) {
            for (int y = plotTop + plotHeight; y < plotTop + plotHeight + 4; ++y) setPixel(p, x0, y, label);
            drawText(p, x0, plotTop + plotHeight + 8, std::to_string(bar), label);
        }
    }
    // Takes the plain samples, unlike spanLoudness above, which is given the weighted ones.
    const double integrated = plk::gen::integratedLoudness(main, 44100.0);
    drawLevelLine(p, targetLufs, target, 6);
    drawLevelLine(p, integrated, whole, 3);
    // Three characters of 8 pixels are 24 wide, so 12 to the left of the middle centres the word.
    drawText(p, plotLeft + songBars * barWidth / 2 - 12, plotTop + plotHeight + 28, "BAR", label);
    char legend[96];
    std::snprintf(legend, sizeof legend, "MAIN  ALT  INTEGRATED %.1f  TARGET %.0f", integrated, targetLufs);
    const int lx = plotLeft + 230;
    drawText(p, lx, plotTop - 20, legend, label);
    // Swatches before the legend's words.
    for (int y = plotTop - 20; y < plotTop - 10; ++y)
        for (int x = lx - 12; x < lx - 4; ++x) setPixel(p, x, y, mainColour);
    // "MAIN" and its two spaces take 48 pixels, so this swatch sits in the gap just before "ALT".
    // Changing the legend's wording or scale means moving it.
    for (int x = lx + 36; x < lx + 44; ++x) setPixel(p, x, plotTop - 15, altColour);
    return plk::gen::writePng(path, p);
}

}  // namespace

// --- sounds to listen to -------------------------------------------------------

// Frames [from, to) of `samples` as a 16-bit mono WAV file at 44,100 Hz.
bool writeWav(const std::string& path, const std::vector<float>& samples, long from, long to) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t frames = static_cast<std::uint32_t>(std::max(0L, to - from));
    auto put32 = [&](std::uint32_t v) { for (int k = 0; k < 4; ++k) out.put(static_cast<char>(v >> (8 * k))); };
    auto put16 = [&](std::uint16_t v) { for (int k = 0; k < 2; ++k) out.put(static_cast<char>(v >> (8 * k))); };
    out.write("RIFF", 4);
    put32(36 + 2 * frames);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);          // PCM
    put16(1);          // mono
    put32(44100);
    put32(2 * 44100);  // bytes per second
    put16(2);          // bytes per frame
    put16(16);         // bits per sample
    out.write("data", 4);
    put32(2 * frames);
    for (long i = from; i < to; ++i) {
        const double v = i >= 0 && i < static_cast<long>(samples.size()) ? samples[i] : 0.0;
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 32767.0 / 32768.0) * 32768.0))));
    }
    return static_cast<bool>(out);
}

// The alternate mix with the buzz started where each beat of `bar` is missed: once the
// beat's window has closed, a quarter of a step in. A new start cuts the one before.
// Both at half level, as the game turns them down alike, so that the sum never clips.
std::vector<float> buzzOverBar(const std::vector<float>& alt, const std::vector<float>& buzz,
                               const std::vector<bool>& beats, int bar) {
    std::vector<float> out = alt;
    constexpr long missAt = stepFrames / 4;
    for (int s = bar * 16; s < bar * 16 + 16; ++s) {
        if (!beats[s]) continue;
        const long from = static_cast<long>(s) * stepFrames + missAt;
        long end = from + static_cast<long>(buzz.size());
        for (int t = s + 1; t < bar * 16 + 16; ++t) {
            if (beats[t]) {
                end = std::min(end, static_cast<long>(t) * stepFrames + missAt);
                break;
            }
        }
        for (long i = from; i < end && i < static_cast<long>(out.size()); ++i) out[i] += buzz[i - from];
    }
    for (float& v : out) v *= 0.5f;
    return out;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pictures_sound ASSETDIR OUTDIR\n");
        return 2;
    }
    const std::string assets = argv[1], out = argv[2];
    const std::vector<float> main = decodeMono(assets + "/mainTrack.ogg");
    const std::vector<float> alt = decodeMono(assets + "/altTrack.ogg");
    const std::vector<bool> beats = readChart(assets + "/tempoChart.bin");
    if (main.empty() || alt.empty()) {
        std::fprintf(stderr, "pictures_sound: cannot decode the tracks in %s\n", assets.c_str());
        return 1;
    }
    bool ok = drawPicture(out + "/sound_song.png", main, alt, beats, 0, songSteps, 2, 4096);
    for (int bar = 0; bar < songSteps / 16; bar += 8) {
        char name[64];
        std::snprintf(name, sizeof name, "/sound_bars_%02d.png", bar);
        const int steps = std::min(8 * 16, songSteps - bar * 16);
        ok = drawPicture(out + name, main, alt, beats, bar * 16, steps, 8, 2048) && ok;
    }
    ok = drawLoudness(out + "/sound_loudness.png", main, alt) && ok;
    constexpr long finaleFrom = 36L * 16 * stepFrames, finaleTo = 46L * 16 * stepFrames;
    ok = writeWav(out + "/sound_finale_main.wav", main, finaleFrom, finaleTo) && ok;
    ok = writeWav(out + "/sound_finale_alt.wav", alt, finaleFrom, finaleTo) && ok;
    const std::vector<float> buzz = decodeMono(assets + "/missSound.ogg");
    if (!buzz.empty()) {
        ok = writeWav(out + "/sound_buzz.wav", buzz, 0, static_cast<long>(buzz.size())) && ok;
        PngPicture picture = plk::gen::rgbPicture(256, panelRows);
        drawSpectrogram(picture, 0, buzz, 0, 256 * stepFrames / static_cast<int>(buzz.size()), 1024);
        ok = plk::gen::writePng(out + "/sound_buzz.png", picture) && ok;
        ok = writeWav(out + "/sound_buzz_over_finale.wav", buzzOverBar(alt, buzz, beats, 37), 37L * 16 * stepFrames,
                      39L * 16 * stepFrames) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "pictures_sound: cannot write into %s\n", out.c_str());
        return 1;
    }
    std::printf("pictures_sound: wrote sound_song.png, the eight-bar close-ups, sound_loudness.png, sound_buzz.png "
                "and the finale and buzz WAV files into %s\n", out.c_str());
    return 0;
}
