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
const { browserSession, openPage, siteFolder, canvasPixels } = require('./lib/browser.js');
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

const session = browserSession(siteFolder);

// A page on the title with the destination tapped, and the font to read it with.
async function titlePage(query = '') {
  const opened = await openPage(session.browser, session.url + query, { tap: true });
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
  // Where in the song each press reached the page, by the output timeline: a press that
  // came too late to be judged on its beat tells a driver slowed by a busy machine.
  await page.evaluate((start) => {
    window.plkPressesHeard = [];
    const heard = () => {
      const stamp = PLK.audio.getOutputTimestamp();
      const at = Math.min(stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000, PLK.audio.currentTime);
      return PLK.streamAt(at * PLK.audio.sampleRate) - start;
    };
    for (const type of ['keydown', 'mousedown']) window.addEventListener(type, () => plkPressesHeard.push(heard()), true);
  }, songStart);
  let unscored = 0;
  let lastScore = '0';
  for (let n = 0; n < beats.length; ++n) {
    const at = beats[n] * StepFrames;
    await sleep((await heardEpochMs(page, songStart, at)) - epochNow() - 100);
    await sleep((await heardEpochMs(page, songStart, at)) - epochNow() - PressLeadMs);
    await press(page, n);
    // Halfway into the beat's step the score has counted it. Only the top line is read:
    // the next beat may be a step away, and its press must not wait for a long read.
    await sleep((await heardEpochMs(page, songStart, at + StepFrames / 2)) - epochNow());
    const score = readLine(glyphs, await canvasPixels(page, 24), 0, 200, 256);
    if (score === lastScore) {
      ++unscored;
      const reached = await page.evaluate((n) => plkPressesHeard[n], n);
      console.log(`beat ${n + 1} on step ${beats[n]} was not scored; its press reached the page ` +
        `${((reached - at) / 44.1).toFixed(1)} ms after the beat was heard`);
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

// ?audio-delay=MS holds the game's clock that long behind the heard song, as
// --audio-delay does on the desktop: a player who presses that long after each beat is
// heard presses on the beat. On the heard beat itself, or twice the delay after it (the
// delay taken the wrong way), every press would miss: 200 ms is a whole step.
test('?audio-delay=200: presses 200 ms after each beat is heard hit the first seven beats in a row', { skip: !assets }, async () => {
  const delay = 200;
  const { page, errors, glyphs } = await titlePage(`?audio-delay=${delay}`);
  const beats = chartBeats().slice(0, 7);  // steps 136 to 142
  const songStart = await startTheSong(page);
  for (let n = 0; n < beats.length; ++n) {
    const at = beats[n] * StepFrames;
    await sleep((await heardEpochMs(page, songStart, at)) + delay - epochNow() - 100);
    await sleep((await heardEpochMs(page, songStart, at)) + delay - epochNow() - PressLeadMs);
    await press(page, n);
  }
  // Halfway into the last beat's step the combo caption counts every one of them.
  await sleep((await heardEpochMs(page, songStart, (beats[beats.length - 1] + 0.5) * StepFrames)) + delay - epochNow());
  const { top } = await lines(page, glyphs);
  assert.ok(top.includes(`${beats.length}*COMBO`), `the top line reads "${top}"`);
  assert.deepStrictEqual(errors, []);
  await page.close();
});

// The rules of a game left alone, replayed over the frames the page really presented: the
// game counts its timers in frames, and a miss within 11 frames of the one before costs
// no energy, so a page whose frames come late spares misses that a steady 60 Hz would
// not. `frames` are [lowest, highest] song frames heard while each frame was made; the
// step on which the energy runs out, or Infinity.
function gameOverStep(frames, beats, pick) {
  const beat = new Set(beats);
  let energy = 24;
  let missTimer = 0;
  let lastStep = -1;
  let pending = 0;
  for (const heard of frames) {
    const position = pick(heard);
    if (missTimer !== 0 && ++missTimer === 24) missTimer = 0;
    const step = Math.floor(position / StepFrames);
    const phase = Math.floor(((position % StepFrames) * 256) / StepFrames);
    const miss = () => {
      pending = 0;
      if (step < 8 || step > LastJudgedStep) return;
      if (missTimer === 0 || missTimer > 11) energy -= 2;
      missTimer = 1;
    };
    if (step !== lastStep) {
      if (pending) miss();
      if (beat.has(step)) pending = 64;
      lastStep = step;
    }
    if (pending && pending < phase) miss();
    if (energy <= 0) return step;
  }
  return Infinity;
}

test('a game left alone reaches the game-over screen on the step its presented frames give, with "SCORE:0"', { skip: !assets }, async () => {
  const { page, errors, glyphs } = await titlePage();
  // Every frame of the game from the song's start: the song frames heard (by the output
  // timeline, never past what the context rendered) when its animation frame began and
  // when it was presented, between which the game read its clock; and the frame-buffer
  // pixels of the top line whenever they change.
  await page.evaluate(() => {
    const counted = Module.onPresent;
    window.plkFrames = { begun: 0, heard: [], tops: [] };
    const heardNow = () => {
      const audio = PLK.audio;
      if (window.plkSongStart === undefined || !audio) return -1;
      const stamp = audio.getOutputTimestamp();
      const at = Math.min(stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000, audio.currentTime);
      return PLK.streamAt(at * audio.sampleRate) - plkSongStart;
    };
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => { plkFrames.begun = heardNow(); callback(time); });
    let lastTop = '';
    Module.onPresent = (canvas) => {
      const presented = heardNow();
      if (presented >= 0 && plkFrames.begun >= 0) {
        plkFrames.heard.push([plkFrames.begun, presented]);
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, 24).data;
        let top = '';
        for (let y = 0; y < 8; ++y) for (let x = 0; x < 256; ++x) top += data[((3 * y + 1) * canvas.width + 3 * x + 1) * 4] > 127 ? '1' : '0';
        if (top !== lastTop) plkFrames.tops.push([plkFrames.heard.length - 1, top]);
        lastTop = top;
      }
      if (counted) counted(canvas);
    };
  });
  const songStart = await startTheSong(page);
  await page.evaluate((start) => { window.plkSongStart = start; }, songStart);
  await page.waitForFunction(() => !PLK.audio || plkFrames.heard.length > 0 && plkFrames.heard[plkFrames.heard.length - 1][1] > 200 * 8820, null, { timeout: 60000, polling: 200 });
  const { heard, tops } = await page.evaluate(() => plkFrames);
  // The first frame whose top line reads "GAME OVER".
  let shownAt = -1;
  for (const [frame, bits] of tops) {
    const shot = { width: 256, data: Buffer.alloc(256 * 8 * 4) };
    for (let i = 0; i < bits.length; ++i) if (bits[i] === '1') shot.data.fill(255, 4 * i, 4 * i + 3);
    if (readLine(glyphs, shot, 0) === 'GAME OVER') {
      shownAt = frame;
      break;
    }
  }
  assert.ok(shownAt > 0, 'no frame showed "GAME OVER" by step 200');
  // The energy ran out on that frame or on the one before (the screen shows from the
  // frame after); the rules say on which step, for the clock read early or late within
  // each frame.
  const shownSteps = [heard[shownAt - 1][0], heard[shownAt][1]].map((p) => Math.floor(p / StepFrames));
  const beats = chartBeats();
  const early = gameOverStep(heard.slice(0, shownAt + 1), beats, (h) => h[0]);
  const late = gameOverStep(heard.slice(0, shownAt + 1), beats, (h) => h[1]);
  const gaps = heard.slice(1, shownAt).map((h, i) => h[1] - heard[i][1]);
  console.log(`"GAME OVER" first shown on step ${shownSteps.join('/')}'s frames; by the rules over the ${shownAt} frames presented, ` +
    `the energy ran out on step ${early === late ? early : `${early} or ${late}`} (156 at a steady 60 Hz); ` +
    `the longest time between two frames ${(Math.max(...gaps) / 44.1).toFixed(1)} ms`);
  assert.ok(shownSteps.includes(early) || shownSteps.includes(late),
    `the game over came on step ${shownSteps.join('/')}, the rules give ${early}/${late}`);
  const { bottom } = await lines(page, glyphs);
  assert.strictEqual(bottom, 'SCORE:0');
  assert.deepStrictEqual(errors, []);
  await page.close();
});
