// Mixing the stems: the drums' hits are rounded off, the kick ducks the bass and the
// pad (in both mixes alike), the pad dips where the lead sings, the drums' and pad's
// sends share one room, the pad and arpeggio carry the body of the backing, the
// intro opens low and builds, the breaks sit well under the hooks, the builds and
// verses a little lower than the hooks and the final hooks' drums and bass higher
// (their pad and arpeggio are fuller already, and the lead rises over them), the
// ending a step under them, the first two milliseconds fade in and the
// last second and a half fade out, a limiter holds down the strongest kick-and-bass
// peaks and the lead's strikes are rounded off.
#include "assetgen/sound/mixdown.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "assetgen/common/chart.h"
#include "assetgen/sound/song_score.h"
#include "assetgen/sound/stems.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr float duckDepth = 0.45f;     // how far the bass and pad dip under a kick
constexpr double duckTau = 0.09;       // seconds for them to come back
constexpr float roomWet = 0.22f;
constexpr float roomFeedback = 0.82f;
constexpr float roomDamping = 0.45f;
constexpr double endFadeSeconds = 1.5;
constexpr double startFadeSeconds = 0.002;  // the downbeat rises from silence instead of clicking in
constexpr float sharedLimit = 0.8f;   // stem units: kick-and-bass peaks above this are held down
constexpr float melodyKnee = 0.3f;     // stem units: the lead's strikes are rounded off above this,
constexpr float melodyCeiling = 0.5f;  // a bright edge on the attack instead of a dip in the whole mix
constexpr double melodyFloorHz = 200.0;  // the lead's high-pass, as in its own stem
constexpr float drumKnee = 0.3f;     // stem units: the drums' hits are rounded off above this
constexpr float drumCeiling = 0.5f;  // stem units: and never reach this
constexpr double padCarveHz = 1000.0;  // centre of the dip in the pad under the lead
constexpr double padCarveQ = 0.7;
constexpr double padCarveDb = -6.0;
constexpr double breakLevelDb = -7.0;      // the breaks against the hooks, so the song breathes between them
constexpr double buildLevelDb = -1.5;      // the builds' rolls and risers, which would otherwise outshout the hooks
constexpr double verseLevelDb = -2.0;      // the verses' backing, a step under the hooks it leads to
constexpr double finaleLevelDb = 4.0;      // the final hooks' drums and bass against the verses, so the song builds
constexpr double finaleHarmonyDb = -3.0;   // the final hooks' pad and arpeggio, which are fuller already
constexpr double harmonyLevelDb = 2.3;     // the pad and arpeggio against the kit: loudness from density, not peaks
constexpr double outroLevelDb = -2.0;      // the ending after the final hooks, a step down as the song closes
constexpr int outroFirstBar = 44;
constexpr double introDipDb = -4.0;        // the first bar under the bars of the intro after it,
constexpr int introBars = 4;               // which rise back to their level one bar at a time
constexpr double sectionGlideSeconds = 0.1;
constexpr double sharedRelease = 0.08;  // seconds

void fadeEnd(std::vector<float>& samples) {
    const int n = static_cast<int>(endFadeSeconds * sampleRate);
    const int from = static_cast<int>(samples.size()) - n;
    for (int i = 0; i < n; ++i) {
        const double x = 1.0 - static_cast<double>(i) / n;
        samples[from + i] *= static_cast<float>(x * x);
    }
}

void fadeStart(std::vector<float>& samples) {
    const int n = static_cast<int>(startFadeSeconds * sampleRate);
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        samples[i] *= static_cast<float>(0.5 - 0.5 * std::cos(3.14159265358979 * x));
    }
}

void limit(std::vector<float>& samples, float threshold, double release) {
    const std::vector<float> gain = limiterGain(samples, threshold, release);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] *= gain[i];
}

}  // namespace

std::vector<float> kickDucking(const std::vector<int>& kicks) {
    std::vector<float> gain(songFrames, 1.0f);
    for (int step : kicks) {
        const int start = stepStart(step);
        const int n = std::min(songFrames - start, static_cast<int>(6.0 * duckTau * sampleRate));
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            // A 4 ms slope into the dip keeps the pad from clicking.
            const double into = std::min(1.0, t / 0.004);
            const float g = 1.0f - duckDepth * static_cast<float>(into * std::exp(-t / duckTau));
            gain[start + i] = std::min(gain[start + i], g);
        }
    }
    return gain;
}

// The level of a part of the backing through the song: the breaks (bars of a light or
// half-time kit and no melody) sit a little lower than the hooks, the builds and the
// verses a little lower too, and the final hooks (the driving kit) `finaleDb` higher, so
// the sections still rise and fall after the master evens the song out. Each change
// glides over the last moment of the bar before it, so every bar starts at its own
// level.
std::vector<float> sectionLevels(double finaleDb) {
    std::vector<float> level(songFrames, 1.0f);
    const float breakGain = static_cast<float>(std::pow(10.0, breakLevelDb / 20.0));
    const float finaleGain = static_cast<float>(std::pow(10.0, finaleDb / 20.0));
    const float buildGain = static_cast<float>(std::pow(10.0, buildLevelDb / 20.0));
    const float verseGain = static_cast<float>(std::pow(10.0, verseLevelDb / 20.0));
    const float outroGain = static_cast<float>(std::pow(10.0, outroLevelDb / 20.0));
    auto targetOf = [&](int bar) {
        const ScoreBar& score = scoreBars()[bar];
        if (bar >= outroFirstBar) return outroGain;
        const bool light = score.drums == DrumStyle::Half || score.drums == DrumStyle::Light;
        if (light && score.melody[0] == '\0') return breakGain;
        if (score.drums == DrumStyle::Build) return buildGain;
        if (score.harmony == HarmonyStyle::PadCall) return verseGain;
        return score.drums == DrumStyle::Drive || score.drums == DrumStyle::Surge ? finaleGain : 1.0f;
    };
    // The intro opens under its own level and builds to it over its first bars.
    auto levelOf = [&](int bar) {
        const double dip = bar < introBars ? introDipDb * (introBars - bar) / introBars : 0.0;
        return targetOf(bar) * static_cast<float>(std::pow(10.0, dip / 20.0));
    };
    const int glide = static_cast<int>(sectionGlideSeconds * sampleRate);
    const int barFrames = stepsPerBar * stepFrames;
    for (int bar = 0; bar < songBars; ++bar) {
        const float here = levelOf(bar), next = bar + 1 < songBars ? levelOf(bar + 1) : here;
        const int start = bar * barFrames, glideFrom = start + barFrames - glide;
        for (int i = start; i < start + barFrames; ++i) {
            const float x = i < glideFrom ? 0.0f : static_cast<float>(i - glideFrom) / glide;
            level[i] = here + (next - here) * x;
        }
    }
    return level;
}

SongRender renderSong() {
    std::vector<float> drums, drumSend(songFrames, 0.0f), bass, harmony, padSend(songFrames, 0.0f), melody;
    std::thread drumThread([&] { drums = renderDrums(drumSend); });
    std::thread harmonyThread([&] { harmony = renderHarmony(padSend); });
    std::thread melodyThread([&] { melody = renderMelody(); });
    bass = renderBass();
    const std::vector<float> duck = kickDucking(kickSteps());
    drumThread.join();
    harmonyThread.join();
    softClip(drums, drumKnee, drumCeiling);
    // The pad makes room for the lead in the lead's own register.
    biquadRun(peaking(padCarveHz, padCarveQ, padCarveDb), harmony);
    biquadRun(peaking(padCarveHz, padCarveQ, padCarveDb), padSend);

    SongRender song;
    song.shared.assign(songFrames, 0.0f);
    std::vector<float> send(songFrames, 0.0f);
    const std::vector<float> beatLevel = sectionLevels(finaleLevelDb);
    std::vector<float> harmonyLevel = sectionLevels(finaleHarmonyDb);
    const float harmonyGain = static_cast<float>(std::pow(10.0, harmonyLevelDb / 20.0));
    for (float& g : harmonyLevel) g *= harmonyGain;
    for (int i = 0; i < songFrames; ++i) {
        const float h = duck[i] * harmonyLevel[i];
        song.shared[i] = beatLevel[i] * (drums[i] + duck[i] * bass[i]) + h * harmony[i];
        send[i] = beatLevel[i] * drumSend[i] + h * padSend[i];
    }
    addReverb(send, song.shared, roomFeedback, roomDamping, roomWet);
    melodyThread.join();
    song.melody = std::move(melody);
    fadeStart(song.shared);
    fadeStart(song.melody);
    fadeEnd(song.shared);
    fadeEnd(song.melody);
    // Each of the two parts is held down on its own, so the alternate mix stays
    // exactly the main mix less the melody.
    limit(song.shared, sharedLimit, sharedRelease);
    softClip(song.melody, melodyKnee, melodyCeiling);
    // Rounding off overlapping notes leaves their difference tones, some far below the
    // lead; the lead's own high-pass once more keeps them out of the shared low end.
    biquadRun(highPass(melodyFloorHz, 0.54), song.melody);
    biquadRun(highPass(melodyFloorHz, 1.31), song.melody);
    return song;
}

std::vector<float> mainMix(const SongRender& song, float gain) {
    std::vector<float> out(song.shared.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = gain * (song.shared[i] + song.melody[i]);
    return out;
}

std::vector<float> altMix(const SongRender& song, float gain) {
    std::vector<float> out(song.shared.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = gain * song.shared[i];
    return out;
}

}  // namespace plk::gen
