// The page as a player meets it: the loading frame and the title as the native game
// draws them, the sound starting with the start press, ?audio-delay in the address,
// Escape ending the game, and not one page or console error on the way.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { browserSession, openPage, siteFolder, presentCounterScript, pixelsAtPresent } = require('./lib/browser.js');

const referenceTool = process.env.PLK_REFERENCE_FRAME;  // web_reference_frame of a native build

const session = browserSession(siteFolder);

// The headless backend's screen at present `count`: RGBA bytes of 768 x 432.
function referenceFrame(count) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'plk-web-')), `frame${count}.rgba`);
  execFileSync(referenceTool, [String(count), out]);
  const data = fs.readFileSync(out);
  fs.rmSync(path.dirname(out), { recursive: true });
  return data;
}

// How many pixels differ, and the first that does.
function compare(shot, reference) {
  let differing = 0;
  let first = null;
  for (let i = 0; i < reference.length; i += 4) {
    if (shot.data[i] !== reference[i] || shot.data[i + 1] !== reference[i + 1] || shot.data[i + 2] !== reference[i + 2]) {
      if (!first) first = { x: (i / 4) % shot.width, y: Math.floor(i / 4 / shot.width) };
      ++differing;
    }
  }
  return { differing, first };
}

// Present 2 is the first loading frame ("LOADING", nothing decoded yet); 3 the second,
// which decodes; 40 a title frame with the logo, the caption, the cloud and the prompt.
for (const present of [2, 40]) {
  test(`present ${present} shows on the canvas as the headless backend draws it, pixel for pixel`, { skip: !referenceTool }, async () => {
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.addInitScript(presentCounterScript(present));
    await page.goto(session.url);
    const shot = await pixelsAtPresent(page, present);
    assert.strictEqual(`${shot.width} x ${shot.height}`, '768 x 432');
    const reference = referenceFrame(present);
    const { differing, first } = compare(shot, reference);
    assert.strictEqual(differing, 0, `${differing} pixels differ, the first at ${JSON.stringify(first)}`);
    assert.deepStrictEqual(errors, []);
    await context.close();
  });
}

// The title has begun when the canvas's top line (the prompt's row) holds ink; a second
// later its input lock (32 frames) is over.
async function awaitTitle(page) {
  await page.waitForFunction(() => {
    const canvas = document.getElementById('plk-canvas');
    const row = canvas.getContext('2d').getImageData(0, 12, canvas.width, 1).data;
    for (let i = 0; i < row.length; i += 4) if (row[i] > 200 && row[i + 1] > 200 && row[i + 2] > 200) return true;
    return false;
  }, null, { timeout: 20000 });
  await page.waitForTimeout(1000);
}

test('Ctrl on the title starts the song once the browser lets sound play, and its sound reaches the destination', async () => {
  const { page, errors } = await openPage(session.browser, session.url, { tap: true });
  // Ctrl before any click: the browser would keep the sound off, so the game waits and
  // the page says why. (Nothing is asked of the page before it: playwright's evaluate
  // counts as a user's gesture.)
  await page.waitForTimeout(3000);
  await page.keyboard.down('ControlLeft');
  await page.keyboard.up('ControlLeft');
  await page.waitForTimeout(500);
  assert.strictEqual(await page.evaluate(() => getComputedStyle(document.getElementById('plk-sound-hint')).visibility), 'visible');
  assert.strictEqual(await page.evaluate(() => plkTap.sounding), 0, 'sound before the start press');
  await awaitTitle(page);
  // A click beside the canvas lets the browser play sound, and is no press of the
  // game's, then or when the pointer comes over the canvas.
  await page.mouse.click(1200, 700);
  await page.waitForTimeout(500);
  await page.mouse.move(640, 300, { steps: 5 });
  await page.waitForTimeout(1000);
  assert.strictEqual(await page.evaluate(() => plkTap.sounding), 0, 'a click beside the canvas started the song');
  // Then Ctrl is the start press.
  await page.keyboard.down('ControlLeft');
  await page.keyboard.up('ControlLeft');
  await page.waitForFunction(() => plkTap.sounding > 44100 / 2, null, { timeout: 5000 });
  const tap = await page.evaluate(() => ({ peak: plkTap.peak, hint: getComputedStyle(document.getElementById('plk-sound-hint')).visibility }));
  assert.ok(tap.peak > 0.1, `the song is too quiet at the destination: peak ${tap.peak}`);
  assert.strictEqual(tap.hint, 'hidden', 'the sound hint still shows once the sound is on');
  assert.deepStrictEqual(errors, []);
  await page.close();
});

// ?audio-delay=MS reads as --audio-delay does; a value it cannot take shows the game's
// message on the page in place of the game.
const delays = [
  { query: '?audio-delay=60', message: null },
  { query: '?audio-delay=-200', message: null },
  { query: '?audio-delay=501', message: "audio-delay in the address: '501' is out of range; the audio delay is from -200 to 500 milliseconds" },
  { query: '?audio-delay=abc', message: "audio-delay in the address: 'abc' is not a whole number of milliseconds" },
  { query: '?audio-delay=', message: 'audio-delay in the address needs a value in milliseconds' },
  { query: '?audio-delay=10&audio-delay=12x', message: "audio-delay in the address: '12x' is not a whole number of milliseconds" },
];
for (const { query, message } of delays) {
  test(`${query}: ${message ? 'the message instead of the game' : 'the game plays'}`, async () => {
    const { page, errors } = await openPage(session.browser, session.url + query);
    if (message) {
      await page.waitForFunction(() => !document.getElementById('plk-message').hidden, null, { timeout: 20000 });
      const shown = await page.evaluate(() => ({
        text: document.getElementById('plk-message').textContent,
        game: !document.getElementById('plk-game').hidden,
      }));
      assert.strictEqual(shown.text, message);
      assert.strictEqual(shown.game, false, 'the game still shows');
    } else {
      await awaitTitle(page);
      assert.strictEqual(await page.evaluate(() => document.getElementById('plk-message').hidden), true);
    }
    assert.deepStrictEqual(errors, []);
    await page.close();
  });
}

test('Escape in the page ends the game: the sound stops and the page offers another go', async () => {
  const { page, errors } = await openPage(session.browser, session.url, { tap: true });
  await awaitTitle(page);
  await page.mouse.click(640, 300);
  await page.waitForFunction(() => plkTap.sounding > 0, null, { timeout: 5000 });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('plk-ended').hidden, null, { timeout: 5000 });
  const ended = await page.evaluate(() => ({
    text: document.getElementById('plk-message').textContent,
    audio: PLK.audio,
    listening: PLK.listening,
  }));
  assert.strictEqual(ended.text, 'Plinkaroo has ended.');
  assert.strictEqual(ended.audio, null, 'the AudioContext is still open');
  assert.strictEqual(ended.listening, false, 'the page still listens to the keys');
  await page.click('#plk-again');
  await awaitTitle(page);
  assert.deepStrictEqual(errors, []);
  await page.close();
});
