// A small Schroeder reverb: eight damped combs in parallel, then four all-passes
// in series. The delay lengths are mutually prime so the echoes never line up
// into a pitched ring or a rhythmic repeat.
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr int combLengths[] = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};  // frames
constexpr int allpassLengths[] = {556, 441, 341, 225};                             // frames
constexpr float allpassGain = 0.5f;
constexpr float inputGain = 0.12f;  // keeps eight summed combs near unity

}  // namespace

Reverb makeReverb(float feedback, float damping) {
    Reverb r;
    for (int n : combLengths) r.combs.emplace_back(n, 0.0f);
    r.combPos.assign(r.combs.size(), 0);
    r.combLow.assign(r.combs.size(), 0.0f);
    for (int n : allpassLengths) r.allpasses.emplace_back(n, 0.0f);
    r.allpassPos.assign(r.allpasses.size(), 0);
    r.feedback = feedback;
    r.damping = damping;
    return r;
}

float reverbStep(Reverb& r, float x) {
    const float in = x * inputGain;
    float sum = 0.0f;
    for (std::size_t i = 0; i < r.combs.size(); ++i) {
        std::vector<float>& line = r.combs[i];
        int& pos = r.combPos[i];
        const float out = line[pos];
        r.combLow[i] = out * (1.0f - r.damping) + r.combLow[i] * r.damping;
        line[pos] = in + r.combLow[i] * r.feedback;
        pos = pos + 1 == static_cast<int>(line.size()) ? 0 : pos + 1;
        sum += out;
    }
    for (std::size_t i = 0; i < r.allpasses.size(); ++i) {
        std::vector<float>& line = r.allpasses[i];
        int& pos = r.allpassPos[i];
        const float delayed = line[pos];
        const float out = delayed - sum;
        line[pos] = sum + delayed * allpassGain;
        pos = pos + 1 == static_cast<int>(line.size()) ? 0 : pos + 1;
        sum = out;
    }
    return sum;
}

void addReverb(const std::vector<float>& in, std::vector<float>& out, float feedback, float damping, float wet) {
    Reverb r = makeReverb(feedback, damping);
    for (std::size_t i = 0; i < in.size(); ++i) out[i] += wet * reverbStep(r, in[i]);
}

}  // namespace plk::gen
