// Compares when each click of a recording reached the sink with when it was meant to
// be heard, and prints the lag's figures; exits 1 when a limit given is passed.
//
//   lag_check REC --probe LOG [limits]   clicks meant at the frames of click_probe's
//                                        track, heard when LOG's positions pass them
//   lag_check REC --marks FILE [limits]  clicks meant at the times listed in FILE
// limits: --median MS (|median| at most MS), --spread MS (5th and 95th percentiles
// within +-MS), --rate-tolerance FRACTION (the probe's clock advances at 44,100 Hz
// within FRACTION), --min-clicks N.
//
// REC is sink_recorder's output (REC.raw, REC.times). A click's onset is where the
// recording first rises to half the click's own peak, interpolated between frames, and
// timed by the buffer it lies in. Each meant time is matched with the onset nearest it
// within 100 ms (clicks are 200 ms or more apart).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;           // the probe's track rate
constexpr int ClickPeriod = 8820;     // as click_probe's track
constexpr int FirstClick = 4410;
constexpr double Detect = 0.05;       // a frame above this begins a click
constexpr double MatchNanos = 100e6;  // nearest onset within this

struct BufferTime {
    double frame;
    double nanos;
    double rate;
};

std::vector<float> readRaw(const std::string& path) {
    std::vector<float> samples;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return samples;
    float buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, sizeof(float), 4096, f)) > 0) samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(f);
    return samples;
}

std::vector<BufferTime> readTimes(const std::string& path) {
    std::vector<BufferTime> times;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return times;
    double frame, nanos, rate;
    while (std::fscanf(f, "%lf %lf %lf", &frame, &nanos, &rate) == 3) times.push_back({frame, nanos, rate});
    std::fclose(f);
    return times;
}

// The sink time of a (fractional) frame of the recording, by the buffer holding it.
double frameNanos(const std::vector<BufferTime>& times, double frame) {
    auto it = std::upper_bound(times.begin(), times.end(), frame,
                               [](double f, const BufferTime& b) { return f < b.frame; });
    if (it == times.begin()) return NAN;
    --it;
    return it->nanos + (frame - it->frame) * 1e9 / it->rate;
}

// The onsets of the clicks in the recording, in sink nanoseconds.
std::vector<double> onsets(const std::vector<float>& samples, const std::vector<BufferTime>& times) {
    std::vector<double> found;
    std::size_t i = 1;
    while (i < samples.size()) {
        if (samples[i] <= Detect) {
            ++i;
            continue;
        }
        // The click's peak within the next millisecond or so, and where it first rose to half
        // of it.
        std::size_t from = i > 8 ? i - 8 : 1;
        float peak = 0;
        for (std::size_t j = i; j < std::min(samples.size(), i + 64); ++j) peak = std::max(peak, samples[j]);
        float half = peak / 2;
        std::size_t k = from;
        while (k < samples.size() && samples[k] < half) ++k;
        double frame = double(k);
        if (k > 0 && samples[k] > samples[k - 1]) frame = double(k - 1) + (half - samples[k - 1]) / (samples[k] - samples[k - 1]);
        double nanos = frameNanos(times, frame);
        if (!std::isnan(nanos)) found.push_back(nanos);
        // Skip the rest of the click and its ringing.
        i = k + 1;
        while (i < samples.size() && std::fabs(samples[i]) > Detect / 4) ++i;
        i += 200;
    }
    return found;
}

struct Sample {
    double nanos;
    double position;
};

std::vector<Sample> readProbe(const std::string& path) {
    std::vector<Sample> log;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return log;
    double nanos, position;
    while (std::fscanf(f, "%lf %lf", &nanos, &position) == 2) log.push_back({nanos, position});
    std::fclose(f);
    return log;
}

// When the logged position first passed `frame`, interpolated between the two log
// lines around it; NAN when it never did.
double heardAt(const std::vector<Sample>& log, double frame) {
    for (std::size_t i = 1; i < log.size(); ++i) {
        if (log[i].position >= frame && log[i - 1].position < frame) {
            double span = log[i].position - log[i - 1].position;
            return log[i - 1].nanos + (frame - log[i - 1].position) / span * (log[i].nanos - log[i - 1].nanos);
        }
    }
    return NAN;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    double at = p * double(v.size() - 1);
    std::size_t lo = std::size_t(at);
    std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (at - double(lo)) * (v[hi] - v[lo]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lag_check REC --probe LOG|--marks FILE [--median MS] [--spread MS] "
                             "[--rate-tolerance FRACTION] [--min-clicks N]\n");
        return 2;
    }
    std::string rec = argv[1], mode = argv[2], source = argv[3];
    double medianLimit = -1, spreadLimit = -1, rateTolerance = -1;
    int minClicks = 10;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--median") == 0) medianLimit = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--spread") == 0) spreadLimit = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rate-tolerance") == 0) rateTolerance = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--min-clicks") == 0) minClicks = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "lag_check: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::vector<float> samples = readRaw(rec + ".raw");
    std::vector<BufferTime> times = readTimes(rec + ".times");
    std::vector<double> heard = onsets(samples, times);

    std::vector<double> meant;
    std::vector<Sample> log;
    if (mode == "--probe") {
        log = readProbe(source);
        for (double frame = FirstClick; log.size() > 1 && frame <= log.back().position; frame += ClickPeriod) {
            double t = heardAt(log, frame);
            if (!std::isnan(t)) meant.push_back(t);
        }
    } else if (mode == "--marks") {
        std::FILE* f = std::fopen(source.c_str(), "r");
        double t;
        while (f != nullptr && std::fscanf(f, "%lf", &t) == 1) meant.push_back(t);
        if (f != nullptr) std::fclose(f);
    } else {
        std::fprintf(stderr, "lag_check: --probe or --marks, not %s\n", mode.c_str());
        return 2;
    }

    std::vector<double> lags;  // milliseconds, sink minus meant
    for (double t : meant) {
        auto it = std::lower_bound(heard.begin(), heard.end(), t);
        double best = NAN;
        if (it != heard.end()) best = *it - t;
        if (it != heard.begin() && (std::isnan(best) || std::fabs(*(it - 1) - t) < std::fabs(best))) best = *(it - 1) - t;
        if (!std::isnan(best) && std::fabs(best) <= MatchNanos) lags.push_back(best / 1e6);
        if (std::getenv("LAG_CHECK_EACH") != nullptr) std::printf("click at %.3f s: %+.3f ms\n", (t - meant.front()) / 1e9, best / 1e6);
    }
    std::printf("clicks: %zu meant, %zu found in the recording, %zu matched\n", meant.size(), heard.size(), lags.size());
    bool ok = true;
    if (int(lags.size()) < minClicks) {
        std::printf("FAIL: fewer than %d clicks matched\n", minClicks);
        return 1;
    }
    double median = percentile(lags, 0.5), p5 = percentile(lags, 0.05), p95 = percentile(lags, 0.95);
    std::printf("lag (heard at the sink minus meant): median %.2f ms, 5th-95th %.2f to %.2f ms\n", median, p5, p95);
    if (medianLimit >= 0 && std::fabs(median) > medianLimit) {
        std::printf("FAIL: the median lag is beyond +-%.1f ms\n", medianLimit);
        ok = false;
    }
    if (spreadLimit >= 0 && (std::fabs(p5) > spreadLimit || std::fabs(p95) > spreadLimit)) {
        std::printf("FAIL: the 5th or 95th percentile is beyond +-%.1f ms\n", spreadLimit);
        ok = false;
    }
    if (!log.empty()) {
        // The clock's line: least squares of position against time while it moves.
        std::vector<Sample> moving;
        for (const Sample& s : log) {
            if (s.position > 0 && s.position < log.back().position) moving.push_back(s);
        }
        if (moving.size() > 100) {
            double t0 = moving.front().nanos, n = double(moving.size()), st = 0, sp = 0, stt = 0, stp = 0;
            for (const Sample& s : moving) {
                double t = (s.nanos - t0) / 1e9;
                st += t;
                sp += s.position;
                stt += t * t;
                stp += t * s.position;
            }
            double slope = (n * stp - st * sp) / (n * stt - st * st);
            double offset = (sp - slope * st) / n, squares = 0;
            for (const Sample& s : moving) {
                double d = s.position - (offset + slope * (s.nanos - t0) / 1e9);
                squares += d * d;
            }
            double jitterMs = std::sqrt(squares / n) / Rate * 1000;
            std::printf("clock: rate %.1f frames/s (%+.3f%% of %d), jitter %.3f ms rms from its line\n", slope,
                        (slope / Rate - 1) * 100, Rate, jitterMs);
            if (rateTolerance >= 0 && std::fabs(slope / Rate - 1) > rateTolerance) {
                std::printf("FAIL: the clock's rate is off by more than %.2f%%\n", rateTolerance * 100);
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
