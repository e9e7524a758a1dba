// Full screen through the browser's Fullscreen API: Left Alt+Return and the page's own
// button go there, the picture letterboxed to 16:9 in the screen's size; Escape (the
// game's, or the browser's own way out) comes back to the 768 x 432 window and never
// ends the game.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { browserSession, openPage, siteFolder, canvasPixels } = require('./lib/browser.js');

// A 1000 x 800 screen: the game's 16:9 fills 1000 x 562 at (0, 119), black above and below.
const viewport = { width: 1000, height: 800 };
const bars = { top: 119, height: 562 };

const session = browserSession(siteFolder);

async function titlePage() {
  const opened = await openPage(session.browser, session.url, { viewport });
  await opened.page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun && PLK.canvas.width === 768);
  await opened.page.waitForTimeout(1500);  // the title, past its input lock
  return opened;
}

function screenState(page) {
  return page.evaluate(() => ({
    fullscreen: document.fullscreenElement ? document.fullscreenElement.id : null,
    width: PLK.canvas.width,
    height: PLK.canvas.height,
    ended: !document.getElementById('plk-ended').hidden,
  }));
}

async function awaitFullscreen(page) {
  await page.waitForFunction(() => document.fullscreenElement && PLK.canvas.width !== 768, null, { timeout: 5000 });
  await page.waitForTimeout(300);  // a few frames drawn at the new size
  const state = await screenState(page);
  assert.deepStrictEqual(state, { fullscreen: 'plk-game', width: viewport.width, height: viewport.height, ended: false });
  // Letterboxed: black bars above and below, the picture between them.
  const shot = await canvasPixels(page);
  const rowInk = (y) => {
    let ink = 0;
    for (let x = 0; x < shot.width; ++x) {
      const i = (y * shot.width + x) * 4;
      ink += shot.data[i] + shot.data[i + 1] + shot.data[i + 2] > 0 ? 1 : 0;
    }
    return ink;
  };
  for (const y of [0, bars.top - 1, bars.top + bars.height, viewport.height - 1]) assert.strictEqual(rowInk(y), 0, `row ${y} is not black`);
  assert.ok(rowInk(bars.top + bars.height / 2) > shot.width / 2, 'no picture between the bars');
}

async function awaitWindow(page) {
  await page.waitForFunction(() => !document.fullscreenElement && PLK.canvas.width === 768, null, { timeout: 5000 });
  await page.waitForTimeout(300);
  assert.deepStrictEqual(await screenState(page), { fullscreen: null, width: 768, height: 432, ended: false });
}

async function altReturn(page) {
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter');
  await page.keyboard.up('AltLeft');
}

test('Left Alt+Return goes to full screen and back', async () => {
  const { page, errors } = await titlePage();
  await altReturn(page);
  await awaitFullscreen(page);
  await altReturn(page);
  await awaitWindow(page);
  assert.deepStrictEqual(errors, []);
  await page.close();
});

test("the page's button goes to full screen; Escape comes back, and the game goes on", async () => {
  const { page, errors } = await titlePage();
  await page.click('#plk-fullscreen-button');
  await awaitFullscreen(page);
  await page.keyboard.press('Escape');
  await awaitWindow(page);
  await page.waitForTimeout(500);
  assert.strictEqual((await screenState(page)).ended, false, 'Escape in full screen ended the game');
  assert.deepStrictEqual(errors, []);
  await page.close();
});

test("the browser's own way out of full screen brings the game back to its window", async () => {
  const { page, errors } = await titlePage();
  await altReturn(page);
  await awaitFullscreen(page);
  // As the browser's Escape, its menu or a permission taken back would.
  await page.evaluate(() => document.exitFullscreen());
  await awaitWindow(page);
  await page.waitForTimeout(500);
  assert.strictEqual((await screenState(page)).ended, false, 'leaving full screen ended the game');
  // And the game is in its window for good: full screen again, and back by Alt+Return.
  await altReturn(page);
  await awaitFullscreen(page);
  await altReturn(page);
  await awaitWindow(page);
  assert.deepStrictEqual(errors, []);
  await page.close();
});
