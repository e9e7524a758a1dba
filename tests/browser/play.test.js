// Whole games in the browser, as the desktop's scripted player plays them: the song's
// start found where its sound reaches the AudioContext's destination, each beat pressed
// when the context's own output timeline says it is heard (Left Ctrl, Left Shift, the
// left button, Right Ctrl, Right Shift, the right button in turn), and the screens read
// off the canvas with the game's font sheet.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { launch, serveFolder, openPage, siteFolder, canvasPixels } = require('./lib/browser.js');
const { loadFont, readLine } = require('./lib/font.js');

const assets = process.env.PLK_ASSET_DIR;
const StepFrames = 8820;       // sample frames per chart step
const LastJudgedStep = 701;
const SongSteps = 736;
// Sent this long before the beat is heard, a press reaches the page a few ms later and is
// judged on the next animation frame, up to 17 ms after: about the beat itself.
const PressLeadMs = 8;
const Inputs = ['ControlLeft', 'ShiftLeft', 'left', 'ControlRight', 'ShiftRight', 'right'];
const Prompt = 'CTRL OR SHIFT OR MOUSE BUTTON TO START';

function chartBeats() {
  const bytes = fs.readFileSync(path.join(assets, 'tempoChart.bin'));
  const beats = [];
  for (let s = 0; s < 2048; ++s) if (bytes.readInt32LE(4 + 4 * s) !== 0) beats.push(s);
  return beats;
}

let browser;
let site;
test.before(async () => {
  browser = await launch();
  site = await serveFolder(siteFolder);
});
test.after(async () => {
  await browser.close();
  await site.close();
});

// A page on the title with the destination tapped, and the font to read it with.
async function titlePage() {
  const opened = await openPage(browser, site.url, { tap: true });
  await opened.page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun && PLK.canvas.width === 768);
  await opened.page.waitForTimeout(1500);  // the title, past its input lock
  opened.glyphs = await loadFont(opened.page, path.join(assets, 'fontSheet.png'));
  return opened;
}

// The top and bottom text lines of the canvas now.
async function lines(page, glyphs) {
  const shot = await canvasPixels(page);
  return { top: readLine(glyphs, shot, 0), bottom: readLine(glyphs, shot, 136), score: readLine(glyphs, shot, 0, 200, 256) };
}

// Clicks the game (the start press and the browser's gesture); the stream frame of the
// output at which the song's first sound reached the destination (as the tap found it).
async function startTheSong(page) {
  await page.mouse.move(640, 300);
  await page.mouse.down({ button: 'left' });
  await page.mouse.up({ button: 'left' });
  await page.waitForFunction(() => plkTap.first >= 0, null, { timeout: 5000 });
  return page.evaluate(() => PLK.streamAt(plkTap.first));
}

// When the song's frame `frame` is heard, in this process's epoch milliseconds: the
// output's runs say on which context frame it plays (the song waits through a run's end,
// when the page fed nothing in time), the context's output timeline when that is heard.
function heardEpochMs(page, songStart, frame) {
  return page.evaluate(({ songStart, frame }) => {
    const audio = PLK.audio;
    const stream = songStart + frame;
    let run = PLK.runs[PLK.runs.length - 1];
    for (const r of PLK.runs) if (r.played <= stream) run = r;
    const contextFrame = run.frame + (stream - run.played) / PLK.ratio;
    const stamp = audio.getOutputTimestamp();
    return performance.timeOrigin + stamp.performanceTime + (contextFrame / audio.sampleRate - stamp.contextTime) * 1000;
  }, { songStart, frame });
}

// The song's frame heard now, by the context's output timeline and the output's runs.
function songFrameHeard(page, songStart) {
  return page.evaluate((songStart) => {
    const stamp = PLK.audio.getOutputTimestamp();
    const now = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    return PLK.streamAt(now * PLK.audio.sampleRate) - songStart;
  }, songStart);
}

const epochNow = () => performance.timeOrigin + performance.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, Math.max(0, ms)));

async function press(page, n) {
  const input = Inputs[n % Inputs.length];
  if (input === 'left' || input === 'right') {
    await page.mouse.down({ button: input });
    await page.mouse.up({ button: input });
  } else {
    await page.keyboard.down(input);
    await page.keyboard.up(input);
  }
}

test('a player pressing on every beat ends the song with "BEST COMBO:158" and "SCORE:316"', { skip: !assets }, async () => {
  const { page, errors, glyphs } = await titlePage();
  const beats = chartBeats();
  assert.strictEqual(beats.length, 158);
  const songStart = await startTheSong(page);
  let unscored = 0;
  let lastScore = '0';
  for (let n = 0; n < beats.length; ++n) {
    const at = beats[n] * StepFrames;
    await sleep((await heardEpochMs(page, songStart, at)) - epochNow() - 100);
    await sleep((await heardEpochMs(page, songStart, at)) - epochNow() - PressLeadMs);
    await press(page, n);
    // Halfway into the beat's step the score has counted it.
    await sleep((await heardEpochMs(page, songStart, at + StepFrames / 2)) - epochNow());
    const { score } = await lines(page, glyphs);
    if (score === lastScore) {
      ++unscored;
      console.log(`beat ${n + 1} on step ${beats[n]} was not scored`);
    }
    lastScore = score;
  }
  await sleep((await heardEpochMs(page, songStart, (LastJudgedStep + 3) * StepFrames)) - epochNow());
  const end = await lines(page, glyphs);
  const waits = await page.evaluate(() => PLK.runsStarted - 1);
  console.log(`at the song's end the canvas reads "${end.top}" and "${end.bottom}"; the song waited ${waits} times for the page`);
  assert.strictEqual(end.top, 'BEST COMBO:158');
  assert.strictEqual(end.bottom, 'SCORE:316');
  assert.strictEqual(unscored, 0);
  // Then the title: its prompt scrolls in along the top line.
  await sleep((await heardEpochMs(page, songStart, SongSteps * StepFrames)) - epochNow() + 2000);
  const title = await lines(page, glyphs);
  const shown = title.top.split('?')[0];
  assert.ok(shown.length >= 8 && Prompt.startsWith(shown), `the title's prompt is not on the top line: "${title.top}"`);
  assert.strictEqual(title.bottom, '');
  assert.deepStrictEqual(errors, []);
  await page.close();
});

test('a game left alone reaches the game-over screen on step 156 with "SCORE:0"', { skip: !assets }, async () => {
  const { page, errors, glyphs } = await titlePage();
  // The longest time between two of the game's frames, from here on.
  await page.evaluate(() => {
    const counted = Module.onPresent;
    window.plkFrameGap = { last: performance.now(), longest: 0 };
    Module.onPresent = (canvas) => {
      const now = performance.now();
      plkFrameGap.longest = Math.max(plkFrameGap.longest, now - plkFrameGap.last);
      plkFrameGap.last = now;
      if (counted) counted(canvas);
    };
  });
  const songStart = await startTheSong(page);
  const stepHeard = async () => Math.floor((await songFrameHeard(page, songStart)) / StepFrames);
  // The first frame showing it was presented after the last read that did not show it
  // began, and before the read that shows it began: on a step between the two.
  let before = await stepHeard();
  for (;;) {
    const now = await stepHeard();
    const shown = await lines(page, glyphs);
    if (shown.top === 'GAME OVER') {
      const gap = await page.evaluate(() => ({ longest: plkFrameGap.longest, waits: PLK.runsStarted - 1 }));
      console.log(`"GAME OVER" shown between steps ${before} and ${now}; the bottom line reads "${shown.bottom}"; ` +
        `the longest time between two frames ${gap.longest.toFixed(1)} ms, the song waited ${gap.waits} times`);
      // Step 156's last miss empties the energy. On a busy machine the page's frames come
      // late, and the frame that first sees that miss, and shows it, may come a step or
      // two later; never before.
      const late = Math.ceil(gap.longest / 200);  // steps of 200 ms the longest gap spans
      assert.ok(now >= 156 && before <= 156 + late, `game over between steps ${before} and ${now}`);
      assert.strictEqual(shown.bottom, 'SCORE:0');
      break;
    }
    assert.ok(now < 200, 'no game over by step 200');
    before = now;
    await sleep(10);
  }
  assert.deepStrictEqual(errors, []);
  await page.close();
});
