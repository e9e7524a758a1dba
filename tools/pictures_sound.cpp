// pictures_sound ASSETDIR OUTDIR: draws the song's two mixes as spectrograms, the
// main mix above the alternate one, with the chart's beats marked between them and
// bar lines across, and below them what the main mix has that the other lacks (the
// melody), so the melody can be checked against the chart by eye.
// Writes sound_song.png (the whole song, 2 pixels per step) and sound_bars_NN.png
// (eight bars from bar NN, 8 pixels per step).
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

#include "assetgen/common/png_writer.h"

namespace {

constexpr int stepFrames = 8820;   // 44,100 x 15 / 75
constexpr int songSteps = 736;
constexpr int chartEntries = 2048;
constexpr int panelRows = 240;     // pixel rows of one spectrogram
constexpr int stripRows = 14;      // the beat strip between the two
constexpr double lowHz = 40.0, highHz = 16000.0;  // the spectrogram's log axis
constexpr double floorDb = -95.0, topDb = -5.0;

using plk::gen::PngPicture;
using plk::gen::Rgb;

std::vector<float> decodeMono(const std::string& path) {
    OggVorbis_File vf;
    std::vector<float> out;
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        out.insert(out.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return out;
}

// The beat steps of tempoChart.bin: a tempo, then 2,048 32-bit little-endian entries.
std::vector<bool> readChart(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<bool> beats(chartEntries, false);
    for (int s = 0; s < chartEntries && 4 + 4 * s + 3 < static_cast<int>(b.size()); ++s) {
        const std::size_t i = 4 + 4 * s;
        beats[s] = (b[i] | b[i + 1] | b[i + 2] | b[i + 3]) != 0;
    }
    return beats;
}

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Black through blue, magenta and orange to pale yellow, for 0 to 1.
Rgb heat(double x) {
    static const double stops[][3] = {{0, 0, 0}, {20, 20, 110}, {150, 30, 160}, {240, 110, 40}, {255, 240, 170}};
    x = std::clamp(x, 0.0, 1.0) * 4.0;
    const int i = std::min(3, static_cast<int>(x));
    const double f = x - i;
    Rgb c;
    for (int k = 0; k < 3; ++k) c[k] = static_cast<std::uint8_t>(stops[i][k] + f * (stops[i + 1][k] - stops[i][k]));
    return c;
}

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
    const double framesPerColumn = static_cast<double>(stepFrames) / pxPerStep;
    std::vector<std::complex<double>> buf(fftSize);
    for (int x = 0; x < p.width; ++x) {
        const long centre = static_cast<long>(firstStep * static_cast<double>(stepFrames) + (x + 0.5) * framesPerColumn);
        for (int i = 0; i < fftSize; ++i) {
            const long at = centre - fftSize / 2 + i;
            const double v = at >= 0 && at < static_cast<long>(samples.size()) ? samples[at] : 0.0;
            buf[i] = v * (0.5 - 0.5 * std::cos(2.0 * M_PI * i / fftSize));
        }
        fft(buf);
        for (int row = 0; row < panelRows; ++row) {
            // Each row covers a slice of the log axis; take the strongest bin in it.
            const double f0 = lowHz * std::pow(highHz / lowHz, static_cast<double>(panelRows - 1 - row) / panelRows);
            const double f1 = lowHz * std::pow(highHz / lowHz, static_cast<double>(panelRows - row) / panelRows);
            const int b0 = static_cast<int>(f0 * fftSize / 44100.0);
            const int b1 = std::max(b0, static_cast<int>(f1 * fftSize / 44100.0));
            double m = 0.0;
            for (int b = b0; b <= b1 && b < fftSize / 2; ++b) m = std::max(m, std::abs(buf[b]));
            const double db = 20.0 * std::log10(m / (fftSize / 4.0) + 1e-12);
            setPixel(p, x, top + row, heat((db - floorDb) / (topDb - floorDb)));
        }
    }
}

void drawMarks(PngPicture& p, int firstStep, int steps, int pxPerStep, const std::vector<bool>& beats) {
    const Rgb barLine = {90, 90, 90}, beatMark = {80, 255, 120}, strip = {25, 25, 25};
    const int stripTop = panelRows;
    for (int y = stripTop; y < stripTop + stripRows; ++y)
        for (int x = 0; x < p.width; ++x) {
            setPixel(p, x, y, strip);
            setPixel(p, x, y + panelRows + stripRows, strip);
        }
    for (int s = firstStep; s <= firstStep + steps; ++s) {
        const int x = (s - firstStep) * pxPerStep;
        if (s % 16 == 0) {
            for (int y = 0; y < p.height; y += 3) setPixel(p, x, y, barLine);
        }
        if (s < chartEntries && beats[s]) {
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
    PngPicture p = plk::gen::rgbPicture(steps * pxPerStep, 3 * panelRows + 2 * stripRows);
    drawSpectrogram(p, 0, main, firstStep, pxPerStep, fftSize);
    drawSpectrogram(p, panelRows + stripRows, alt, firstStep, pxPerStep, fftSize);
    std::vector<float> melody(main.size());
    for (std::size_t i = 0; i < melody.size() && i < alt.size(); ++i) melody[i] = main[i] - alt[i];
    drawSpectrogram(p, 2 * (panelRows + stripRows), melody, firstStep, pxPerStep, fftSize);
    drawMarks(p, firstStep, steps, pxPerStep, beats);
    return plk::gen::writePng(path, p);
}

}  // namespace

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
    if (!ok) {
        std::fprintf(stderr, "pictures_sound: cannot write into %s\n", out.c_str());
        return 1;
    }
    std::printf("pictures_sound: wrote sound_song.png and the eight-bar close-ups into %s\n", out.c_str());
    return 0;
}
