// The heard beat is the judged beat in the browser too: the sound probe plays a click
// track through the web output, the tap finds each click where it reaches the
// AudioContext's destination, the context's own output timeline (getOutputTimestamp)
// says when that frame is heard, and the clock's readings say when it claims it is.
// Then the song waits whole while the context is suspended or the page stops drawing.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { browserSession, probeFolder } = require('./lib/browser.js');
const { lagFigures, heardAt } = require('./lib/lag.js');
const { track, startedProbe: openProbe, gather } = require('./lib/probe.js');
const { openOutput, loadPage } = require('./lib/output_model.js');

const Goal = { median: 2, spread: 5, jitter: 0.5, rate: 0.001 };  // ms, ms, ms rms, fraction

const session = browserSession(probeFolder);
const startedProbe = () => openProbe(session.browser, session.url);

test('the clock says a click is heard when the context outputs it, within the goal', async () => {
  const { page, errors } = await startedProbe();
  const gathered = await gather(page, 15);
  const f = lagFigures({ ...gathered, track });
  console.log(`heard minus clock in chromium: median ${f.median.toFixed(2)} ms, 5th-95th ${f.p5.toFixed(2)} to ` +
    `${f.p95.toFixed(2)} ms over ${f.clicks} clicks; clock ${f.clockRate.toFixed(1)} frames/s against the ` +
    `output's ${f.outputRate.toFixed(1)} (${((f.clockRate / f.outputRate - 1) * 100).toFixed(3)}%), jitter ` +
    `${f.jitterMs.toFixed(3)} ms rms; ${gathered.readings.length} readings`);
  assert.ok(f.clicks >= 50, `only ${f.clicks} clicks were matched`);
  assert.ok(Math.abs(f.median) <= Goal.median, `median ${f.median} ms`);
  assert.ok(Math.abs(f.p5) <= Goal.spread && Math.abs(f.p95) <= Goal.spread, `5th-95th ${f.p5} to ${f.p95} ms`);
  assert.ok(f.jitterMs <= Goal.jitter, `jitter ${f.jitterMs} ms rms`);
  assert.ok(Math.abs(f.clockRate / f.outputRate - 1) <= Goal.rate, `rate ${f.clockRate} against ${f.outputRate}`);
  assert.deepStrictEqual(errors, []);
  await page.close();
});

// The clock's reading, how many frames of sound reached the destination, and the
// output stream's frame heard now by the context's output timeline (which stands
// still while the context is suspended).
function clockAndTap(page) {
  return page.evaluate(() => {
    const audio = PLK.audio;
    const stamp = audio.getOutputTimestamp();
    const now = audio.state === 'running' ? stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000 : stamp.contextTime;
    return { position: _probePosition(), sounding: plkTap.sounding, output: PLK.streamAt(now * audio.sampleRate) };
  });
}

// Between its reports the heard clock runs on along its line, at most to its stall limit
// (four report gaps: 67 ms on a 60 Hz page); the reports of a stopped output hold it
// there. So a clock that holds stays within that of where it stood; one that ran on with
// the time would be a second and more further.
const HoldFrames = 0.067 * track.rate;

// The track's frame is the output's frame less where the track began in the stream:
// while it waits, the clock stands where the output's timeline stopped, or past it by
// what it ran on, never more than its stall limit.
function assertClockAtOutput(reading, playing, when) {
  const trackFrame = reading.output - (playing.output - playing.position);
  assert.ok(reading.position >= trackFrame - 0.002 * track.rate && reading.position <= trackFrame + HoldFrames,
    `${when} the clock reads ${reading.position}, the output's timeline ${trackFrame}`);
}

// While the track plays for 6 s, `interrupt` stops it for a while; then every click
// must have reached the destination in order, and each still be heard when the clock
// says: none skipped, none out of step with the clock, before the stop and after it.
async function assertWholeThrough(page, interrupt) {
  const gathering = gather(page, 6);
  await page.waitForTimeout(2000);
  await interrupt();
  const gathered = await gathering;
  const f = lagFigures({ ...gathered, track }, { pauses: true });
  assertEvenClicks(gathered.onsets, 'around the stop');
  assert.ok(f.clicks >= 14, `${f.clicks} clicks heard in 6 s with a stop of 1.5 s`);
  const worst = Math.max(...f.lags.map(Math.abs));
  assert.ok(worst <= 5, `a click heard ${worst.toFixed(2)} ms away from the clock's word (lags ${f.lags.map((l) => l.toFixed(1))})`);
}

// A page made hidden, as a browser makes a background tab: the page's own handler
// suspends the context, and resumes it when the page shows again.
const setHidden = (page, hidden) => page.evaluate((hidden) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// The two ways the context stops while the track plays: suspended by a script, or by the
// page being hidden.
const contextStops = [
  {
    name: 'a suspended context: the clock holds, and the track goes on from where it was',
    while: 'suspended',
    stop: (page) => page.evaluate(() => PLK.audio.suspend()),
    resume: (page) => page.evaluate(() => PLK.audio.resume()),
  },
  {
    name: 'a hidden page: the context is suspended, the track waits and the clock holds until it shows again',
    while: 'hidden',
    stop: (page) => setHidden(page, true),
    resume: (page) => setHidden(page, false),
  },
];
for (const stop of contextStops) {
  test(stop.name, async () => {
    const { page, errors } = await startedProbe();
    await assertWholeThrough(page, async () => {
      const playing = await clockAndTap(page);
      await stop.stop(page);
      await page.waitForFunction(() => PLK.audio.state === 'suspended');
      await page.waitForTimeout(200);
      const held = await clockAndTap(page);
      await page.waitForTimeout(1200);
      const later = await clockAndTap(page);
      assert.ok(Math.abs(later.position - held.position) <= HoldFrames,
        `the clock ran on while ${stop.while}: ${held.position} -> ${later.position}`);
      assert.strictEqual(later.sounding, held.sounding, `sound reached the destination while ${stop.while}`);
      assertClockAtOutput(later, playing, `${stop.while},`);
      await stop.resume(page);
      await page.waitForFunction(() => PLK.audio.state === 'running');
    });
    assert.deepStrictEqual(errors, []);
    await page.close();
  });
}

test('a page that stops drawing (its thread held 1.5 s): the track waits, the clock holds, nothing is lost', async () => {
  const { page, errors } = await startedProbe();
  await assertWholeThrough(page, async () => {
    // No frame, no timer, no feed: the context plays on out of what the page gave it.
    const { before, after } = await page.evaluate(() => {
      const before = _probePosition();
      const end = performance.now() + 1500;
      while (performance.now() < end) { /* the page's thread is busy */ }
      return { before, after: _probePosition() };
    });
    // The output's queue (70 ms) played out, and the clock may run on to its stall limit.
    assert.ok(after - before < 0.25 * track.rate, `the clock ran on while the page stood still: ${before} -> ${after}`);
  });
  assert.deepStrictEqual(errors, []);
  await page.close();
});

// Every click of the track reached the destination, one after another: none skipped,
// none twice. A stop in between shows as one gap longer than the period, never shorter.
function assertEvenClicks(onsets, when) {
  assert.ok(onsets.length >= 6, `${onsets.length} clicks ${when}`);
  let gaps = 0;
  for (let k = 1; k < onsets.length; ++k) {
    const gap = onsets[k] - onsets[k - 1];
    assert.ok(gap >= track.clickPeriod - 2, `two clicks ${gap} frames apart ${when}: a click was cut or skipped`);
    if (gap > track.clickPeriod + 2) ++gaps;
  }
  assert.ok(gaps <= 1, `${gaps} pauses between clicks ${when}`);
}

// The output's runs against what it really played, render quantum by render quantum
// (lib/output_model.js): for every context frame, the page's streamAt must say the
// stream frame the worklet wrote there, and where it wrote none (the stream waiting, or
// the context rendering on without it) the frame the stream waits at. A schedule is the
// render thread's doing: `told` is currentFrame as the worklet reads it, `at` the frame
// the quantum really starts at; `post` hands the worklet that many more stream frames.
const renderSchedules = [
  { name: 'a steady context', steps: [{ post: 1024 }, ...[0, 128, 256, 384, 512, 640].map((told) => ({ told }))] },
  { name: 'the context renders on without the output for two quanta',
    steps: [{ post: 1024 }, { told: 0 }, { told: 128 }, { told: 256 }, { told: 640 }, { told: 768 }, { told: 896 }] },
  { name: 'a quantum told by the frame of the one before',
    steps: [{ post: 1024 }, { told: 0 }, { told: 128 }, { told: 128, at: 256 }, { told: 384 }, { told: 512 }] },
  { name: 'the stream runs out within a quantum and waits for the page',
    steps: [{ post: 300 }, { told: 0 }, { told: 128 }, { told: 256 }, { told: 384 }, { post: 500 }, { told: 512 }, { told: 640 }] },
  { name: 'the context leaps while the stream waits, then the page posts',
    steps: [{ post: 200 }, { told: 0 }, { told: 128 }, { told: 256 }, { told: 768 }, { post: 400 }, { told: 896 }, { told: 1024 }] },
  { name: 'a leap right after a quantum the stream ran out at its very end',
    steps: [{ post: 256 }, { told: 0 }, { told: 128 }, { post: 512 }, { told: 640 }, { told: 768 }] },
];
for (const { name, steps } of renderSchedules) {
  test(`the output's runs map each context frame to the stream frame played there: ${name}`, () => {
    const output = openOutput();
    let posted = 0;
    const truth = [];   // context frame -> stream frame played there, or waited at
    let played = 0;     // stream frames written so far
    for (const step of steps) {
      if (step.post) {
        // The stream's frame k is the sample (k + 1) / 65536: every frame tells its number.
        output.post(Array.from({ length: step.post }, (_, i) => (posted + i + 1) / 65536));
        posted += step.post;
        continue;
      }
      const at = step.at === undefined ? step.told : step.at;
      while (truth.length < at) truth.push(played);  // rendered without the output
      const out = output.render(step.told);
      for (const value of out) {
        if (value === 0) {
          truth.push(played);
        } else {
          const frame = Math.round(value * 65536) - 1;
          assert.strictEqual(frame, played, 'the worklet skipped or repeated stream frames');
          truth.push(played++);
        }
      }
    }
    const wrong = [];
    for (let f = 0; f < truth.length; ++f) if (output.page.streamAt(f) !== truth[f]) wrong.push(f);
    assert.deepStrictEqual(wrong.slice(0, 5).map((f) => `context frame ${f}: streamAt ${output.page.streamAt(f)}, played ${truth[f]}`), []);
  });
}

// The reference itself: the output timeline read through the stamps nearest to a frame,
// so that one stamp whose device callback came 8 ms late (seen on a busy machine) does
// not put a click 8 ms off.
test('when a frame is heard, by stamps along the output timeline with one taken late', () => {
  const rate = 44100;
  const stamps = [];  // every 10 ms, heard 500 ms after the page's time origin
  for (let k = 0; k < 40; ++k) stamps.push([k * 0.01, 500 + k * 10 + (k === 20 ? 8 : 0)]);
  for (const frame of [0, 0.2 * rate, 0.2005 * rate, 0.31 * rate]) {
    const heard = heardAt(stamps, frame, rate);
    assert.ok(Math.abs(heard - (500 + (frame / rate) * 1000)) < 1e-9, `frame ${frame} heard at ${heard} ms`);
  }
});

// What the page reports as heard (plkWebSoundHeard) from the context's account of its
// output: the timestamp's frame, run on with the time since it was taken only while the
// context runs (a suspended context's output stands still), never past what the context
// has rendered; without a timestamp yet, what it rendered less its output latency. The
// output has played the stream from context frame 1000 on, from its frame 0.
const heardCases = [
  { name: 'a running context, a stamp 5 ms old', state: 'running', stamp: [1, 995], current: 1.05, heard: 1.005 },
  { name: 'a suspended context, its last stamp 800 ms old', state: 'suspended', stamp: [1, 200], current: 1.04, heard: 1 },
  { name: 'a running context whose rendering stalled', state: 'running', stamp: [1, 900], current: 1.03, heard: 1.03 },
  { name: 'no timestamp yet', state: 'running', stamp: [0, 0], current: 1.1, latency: 0.04, heard: 1.06 },
];
for (const { name, state, stamp, current, latency = 0.03, heard } of heardCases) {
  test(`the frame the page reports heard: ${name}`, () => {
    const rate = 44100;
    const scope = loadPage();
    scope.performance = { now: () => 1000 };
    scope.HEAPF64 = new Float64Array(2);
    Object.assign(scope.PLK, {
      output: {},
      runs: [{ frame: 1000, played: 0, frames: Infinity }],
      audio: {
        state, sampleRate: rate, currentTime: current, outputLatency: latency,
        getOutputTimestamp: () => ({ contextTime: stamp[0], performanceTime: stamp[1] }),
      },
    });
    const frame = scope.library.plkWebSoundHeard(8);
    assert.ok(Math.abs(frame - (heard * rate - 1000)) < 1e-6, `reported stream frame ${frame}, heard ${heard * rate - 1000}`);
    assert.strictEqual(scope.HEAPF64[1], 1000, 'the report is not for the time it was taken');
  });
}
