// The heard clock against the AudioContext's own output timeline: pure arithmetic on
// what the timing test gathered in the page, so that it can be checked apart.
'use strict';

// The value at fraction q (0..1) of the sorted numbers, by linear interpolation.
function quantile(sorted, q) {
  if (!sorted.length) return NaN;
  const at = (sorted.length - 1) * q;
  const low = Math.floor(at);
  const high = Math.min(low + 1, sorted.length - 1);
  return sorted[low] + (sorted[high] - sorted[low]) * (at - low);
}

// Least squares y = a + b x: { a, b, rms } with rms the residuals' root mean square.
function fitLine(xs, ys) {
  const n = xs.length;
  if (n < 2) return { a: NaN, b: NaN, rms: NaN };
  const mx = xs.reduce((s, x) => s + x, 0) / n;
  const my = ys.reduce((s, y) => s + y, 0) / n;
  let sxx = 0;
  let sxy = 0;
  for (let i = 0; i < n; ++i) {
    sxx += (xs[i] - mx) * (xs[i] - mx);
    sxy += (xs[i] - mx) * (ys[i] - my);
  }
  const b = sxy / sxx;
  const a = my - b * mx;
  let squares = 0;
  for (let i = 0; i < n; ++i) squares += (ys[i] - a - b * xs[i]) ** 2;
  return { a, b, rms: Math.sqrt(squares / n) };
}

// When the clock's readings [[ms, frame], ...] first reach `frame`, interpolated between
// the reading before and the one that reached it; NaN when they never do.
function crossing(readings, frame) {
  let low = 0;
  let high = readings.length - 1;
  if (high < 0 || readings[high][1] < frame) return NaN;
  while (low < high) {  // the first reading at or past the frame (they never go back)
    const mid = (low + high) >> 1;
    if (readings[mid][1] >= frame) high = mid;
    else low = mid + 1;
  }
  if (low === 0) return readings[0][0];
  const [t0, p0] = readings[low - 1];
  const [t1, p1] = readings[low];
  return p1 === p0 ? t1 : t0 + ((frame - p0) / (p1 - p0)) * (t1 - t0);
}

// How many of the timestamps nearest to a frame tell when it is heard.
const NearStamps = 5;

// When context frame `frame` is heard, in performance ms, by the context's own output
// timeline: through the timestamps [contextTime s, performanceTime ms] taken nearest to
// it, each read along the timeline and the median taken, so that one stamp taken late (a
// device callback that came late on a busy machine) does not move the reference.
function heardAt(stamps, frame, sampleRate) {
  const seconds = frame / sampleRate;
  const near = [...stamps].sort((x, y) => Math.abs(x[0] - seconds) - Math.abs(y[0] - seconds)).slice(0, NearStamps);
  return quantile(near.map((s) => s[1] + (seconds - s[0]) * 1000).sort((x, y) => x - y), 0.5);
}

// The figures of one run. `gathered`: readings [[ms, frame]] of the clock, stamps
// [[contextTime, performanceTime]], the tap's onsets (context frames) and the click
// track's layout { firstClick, clickPeriod, rate }, the context's sampleRate. The k-th
// onset is click k while they come a period apart; with `pauses`, the track may have
// waited between two of them (the k-th onset is still click k: none is skipped).
function lagFigures(gathered, { pauses = false } = {}) {
  const { readings, stamps, onsets, track, sampleRate } = gathered;
  const ratio = track.rate / sampleRate;  // stream frames per context frame
  const lags = [];
  let matched = 0;
  for (let k = 0; k < onsets.length; ++k) {
    const meant = track.firstClick + k * track.clickPeriod;  // stream frame of click k
    // The onsets come in the track's order, one per click, 250 ms apart, and nothing else sounds.
    if (!pauses && k > 0 && Math.abs((onsets[k] - onsets[0]) * ratio - (meant - track.firstClick)) > 0.05 * track.rate) break;
    const clock = crossing(readings, meant);
    const heard = heardAt(stamps, onsets[k], sampleRate);
    if (!Number.isFinite(clock) || !Number.isFinite(heard)) continue;
    lags.push(clock - heard);
    ++matched;
  }
  const sorted = [...lags].sort((x, y) => x - y);
  // The clock's own line over the time it ran, and the output timeline's rate.
  const running = readings.filter((r) => r[1] > 0);
  const clockLine = fitLine(running.map((r) => r[0] / 1000), running.map((r) => r[1]));
  const outputLine = fitLine(stamps.map((s) => s[1] / 1000), stamps.map((s) => s[0] * sampleRate * ratio));
  return {
    clicks: matched,
    lags,
    median: quantile(sorted, 0.5),
    p5: quantile(sorted, 0.05),
    p95: quantile(sorted, 0.95),
    jitterMs: (clockLine.rms / track.rate) * 1000,
    clockRate: clockLine.b,
    outputRate: outputLine.b,
  };
}

module.exports = { quantile, fitLine, crossing, heardAt, lagFigures };
