// The heard beat is the judged beat in the browser too: the sound probe plays a click
// track through the web output, the tap finds each click where it reaches the
// AudioContext's destination, the context's own output timeline (getOutputTimestamp)
// says when that frame is heard, and the clock's readings say when it claims it is.
// Then the song waits whole while the context is suspended or the page stops drawing.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { launch, serveFolder, probeFolder } = require('./lib/browser.js');
const { lagFigures } = require('./lib/lag.js');
const { track, startedProbe: openProbe, gather } = require('./lib/probe.js');

const Goal = { median: 2, spread: 5, jitter: 0.5, rate: 0.001 };  // ms, ms, ms rms, fraction

let browser;
let site;
test.before(async () => {
  browser = await launch();
  site = await serveFolder(probeFolder);
});
test.after(async () => {
  await browser.close();
  await site.close();
});
const startedProbe = () => openProbe(browser, site.url);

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

test('a suspended context: the clock holds, and the track goes on from where it was', async () => {
  const { page, errors } = await startedProbe();
  await assertWholeThrough(page, async () => {
    const playing = await clockAndTap(page);
    await page.evaluate(() => PLK.audio.suspend());
    await page.waitForTimeout(300);
    const held = await clockAndTap(page);
    await page.waitForTimeout(1200);
    const later = await clockAndTap(page);
    assert.ok(Math.abs(later.position - held.position) <= HoldFrames,
      `the clock ran on while suspended: ${held.position} -> ${later.position}`);
    assert.strictEqual(later.sounding, held.sounding, 'sound reached the destination while suspended');
    assertClockAtOutput(later, playing, 'suspended,');
    await page.evaluate(() => PLK.audio.resume());
  });
  assert.deepStrictEqual(errors, []);
  await page.close();
});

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

test('a hidden page: the context is suspended, the track waits and the clock holds until it shows again', async () => {
  const { page, errors } = await startedProbe();
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await assertWholeThrough(page, async () => {
    const playing = await clockAndTap(page);
    await setHidden(true);
    await page.waitForFunction(() => PLK.audio.state === 'suspended');
    await page.waitForTimeout(200);
    const held = await clockAndTap(page);
    await page.waitForTimeout(1200);
    const later = await clockAndTap(page);
    assert.ok(Math.abs(later.position - held.position) <= HoldFrames,
      `the clock ran on while hidden: ${held.position} -> ${later.position}`);
    assert.strictEqual(later.sounding, held.sounding, 'sound reached the destination while hidden');
    assertClockAtOutput(later, playing, 'hidden,');
    await setHidden(false);
    await page.waitForFunction(() => PLK.audio.state === 'running');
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
