// Plays a long sound on the SDL audio device and samples soundPosition against the
// steady clock: is it monotonic, and how far does it stray from a straight line?
// Set SDL_AUDIODRIVER (e.g. dummy or disk) to measure without a sound card. Prints
// figures; never fails.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"

namespace {

constexpr int Rate = 44100;               // Hz
constexpr double MeasureSeconds = 4.0;    // how long positions are sampled
constexpr int SamplePeriodMicros = 500;   // between two position samples

struct Sample {
    double seconds;  // since the first sample
    double frames;   // soundPosition
};

}  // namespace

int main() {
    using namespace plk;
    if (!initSound()) {
        std::printf("no audio device: %s\n", SDL_GetError());
        return 0;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::printf("audio driver: %s\n", driver != nullptr ? driver : "?");

    // Ten seconds of a quiet tone: long enough to outlast the measurement.
    std::vector<std::int16_t> tone(std::size_t(Rate) * 10);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::int16_t(800 * std::sin(2 * M_PI * 440 * double(i) / Rate));
    SoundHandle sound = mixerAddSound(std::move(tone), Rate);
    playSound(sound, 0, 30);

    using Clock = std::chrono::steady_clock;
    std::vector<Sample> samples;
    auto start = Clock::now();
    // Wait for the first frames to be heard, so the line starts on a moving position.
    while (soundPosition(sound) == 0 && Clock::now() - start < std::chrono::seconds(2)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    start = Clock::now();
    int backwards = 0, previous = -1, repeats = 0;
    for (;;) {
        double t = std::chrono::duration<double>(Clock::now() - start).count();
        if (t > MeasureSeconds) break;
        int position = soundPosition(sound);
        if (position < previous) ++backwards;
        if (position == previous) ++repeats;
        previous = position;
        samples.push_back({t, double(position)});
        std::this_thread::sleep_for(std::chrono::microseconds(SamplePeriodMicros));
    }
    closeSound();

    // Least-squares line through (time, position).
    double n = double(samples.size()), st = 0, sf = 0, stt = 0, stf = 0;
    for (const Sample& s : samples) {
        st += s.seconds;
        sf += s.frames;
        stt += s.seconds * s.seconds;
        stf += s.seconds * s.frames;
    }
    double slope = (n * stf - st * sf) / (n * stt - st * st);
    double offset = (sf - slope * st) / n;
    double worst = 0, squares = 0, biggestStep = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double deviation = samples[i].frames - (offset + slope * samples[i].seconds);
        worst = std::max(worst, std::fabs(deviation));
        squares += deviation * deviation;
        if (i > 0) biggestStep = std::max(biggestStep, samples[i].frames - samples[i - 1].frames);
    }
    double rms = std::sqrt(squares / n);
    std::printf("samples: %zu over %.1f s, every %d us\n", samples.size(), MeasureSeconds, SamplePeriodMicros);
    std::printf("monotonic: %s (%d steps backwards, %d repeated readings)\n", backwards == 0 ? "yes" : "NO", backwards,
                repeats);
    std::printf("rate seen: %.1f frames/s (%.3f%% of %d)\n", slope, 100.0 * slope / Rate, Rate);
    std::printf("jitter from the line: rms %.1f frames (%.2f ms), worst %.1f frames (%.2f ms)\n", rms,
                1000.0 * rms / Rate, worst, 1000.0 * worst / Rate);
    std::printf("largest step between samples: %.0f frames (%.2f ms)\n", biggestStep, 1000.0 * biggestStep / Rate);
    return 0;
}
