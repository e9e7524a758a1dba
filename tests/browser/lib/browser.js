// What every browser test shares: Debian's chromium started headless by playwright-core
// (never a browser of its own download), the site served from 127.0.0.1, a page with
// every page error and console error kept, a tap on what reaches the AudioContext's
// destination, and the canvas's pixels.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../../../scripts/web-serve.js');

const top = path.resolve(__dirname, '../../..');
// The folders the web build makes (web.sh): the site, and the sound probe's page.
const siteFolder = process.env.PLK_WEB_SITE || path.join(top, 'build-web/site');
const probeFolder = process.env.PLK_WEB_PROBE || path.join(top, 'build-web/probe');

// The chromium to drive: PLK_CHROMIUM, else the first on PATH.
function chromiumPath() {
  if (process.env.PLK_CHROMIUM) return process.env.PLK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh web installs it; PLK_CHROMIUM names another)');
}

// Headless chromium with a fresh profile of its own (playwright makes one), none of its
// own networking (this machine's network is closed). Playwright adds --no-sandbox itself.
async function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...extraArgs],
  });
}

// Serves `folder` on a free port of 127.0.0.1: { url, close }.
function serveFolder(folder) {
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    throw new Error(`${folder} holds no page: ./web.sh build makes it`);
  }
  return new Promise((resolve) => {
    const server = serve(folder, 0, (url) => resolve({ url, close: () => new Promise((done) => server.close(done)) }));
  });
}

// For a test file: chromium started and `folder` served before its first test, both
// closed after its last. The returned session's `browser` and `url` are set by then.
function browserSession(folder) {
  const session = { browser: null, url: null };
  let site = null;
  test.before(async () => {
    session.browser = await launch();
    site = await serveFolder(folder);
    session.url = site.url;
  });
  test.after(async () => {
    if (session.browser) await session.browser.close();
    if (site) await site.close();
  });
  return session;
}

// Installed before the page's own scripts: every node connected to a context's
// destination goes through a tap, an AudioWorklet that passes the sound on unchanged
// and tells the page, by context frame, where the first sound began (above 0.002),
// where each click begins (a rise above 0.05 after 10 ms of silence), how many frames
// sounded and the peak. window.plkTap collects it.
function tapScript() {
  const processor = `
    class PlkTap extends AudioWorkletProcessor {
      constructor() { super(); this.quiet = 1e9; this.onsets = []; this.sounding = 0; this.frames = 0; this.peak = 0; this.first = -1; this.next = -1; }
      process(inputs, outputs) {
        const input = inputs[0] && inputs[0][0];
        const out = outputs[0][0];
        // A quantum told by the frame of the one before (currentFrame repeats on a busy
        // machine) is the next one all the same.
        const start = this.next >= 0 ? Math.max(currentFrame, this.next) : currentFrame;
        this.next = start + out.length;
        for (let i = 0; i < out.length; ++i) {
          const v = input ? input[i] : 0;
          out[i] = v;
          const a = Math.abs(v);
          if (a > this.peak) this.peak = a;
          if (a > 0.002 && this.first < 0) this.first = start + i;
          if (a > 0.05) {
            if (this.quiet >= 441) this.onsets.push(start + i);
            this.quiet = 0;
            ++this.sounding;
          } else {
            ++this.quiet;
          }
        }
        this.frames += out.length;
        if (this.frames >= 2048) {
          this.port.postMessage({ at: start + out.length, onsets: this.onsets, sounding: this.sounding, frames: this.frames, peak: this.peak, first: this.first });
          this.onsets = []; this.sounding = 0; this.frames = 0; this.peak = 0;
        }
        return true;
      }
    }
    registerProcessor('plk-tap', PlkTap);`;
  return `(() => {
    const tapUrl = URL.createObjectURL(new Blob([${JSON.stringify(processor)}], { type: 'text/javascript' }));
    window.plkTap = { contexts: [], onsets: [], sounding: 0, frames: 0, peak: 0, lastAt: 0, first: -1 };
    const addModule = AudioWorklet.prototype.addModule;
    AudioWorklet.prototype.addModule = function(url, options) {
      if (!this.plkTapLoaded) this.plkTapLoaded = addModule.call(this, tapUrl);
      return this.plkTapLoaded.then(() => addModule.call(this, url, options));
    };
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function(target, ...rest) {
      if (!(target instanceof AudioDestinationNode) || this.plkIsTap) return connect.call(this, target, ...rest);
      const context = this.context;
      if (!context.plkTapNode) {
        const tap = new AudioWorkletNode(context, 'plk-tap', { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1] });
        tap.plkIsTap = true;
        tap.port.onmessage = (m) => {
          const t = window.plkTap;
          t.onsets.push(...m.data.onsets);
          t.sounding += m.data.sounding;
          t.frames += m.data.frames;
          t.peak = Math.max(t.peak, m.data.peak);
          t.lastAt = m.data.at;
          if (t.first < 0) t.first = m.data.first;
        };
        connect.call(tap, target);
        context.plkTapNode = tap;
        window.plkTap.contexts.push(context);
      }
      return connect.call(this, context.plkTapNode, ...rest);
    };
  })();`;
}

// A new page at `url`: { page, errors } where errors gathers every uncaught exception,
// console error and failed request. With tap, the destination is tapped (tapScript).
async function openPage(browser, url, { tap = false, viewport = { width: 1280, height: 720 } } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console error: ${m.text()}`); });
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()} ${r.failure() && r.failure().errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`); });
  if (tap) await page.addInitScript(tapScript());
  await page.goto(url);
  return { page, errors };
}

// The canvas's pixels now: { width, height, data } with data a Buffer of RGBA bytes; of
// its top `rows` rows only when given (a small read, quick on a busy machine).
async function canvasPixels(page, rows = 0) {
  const shot = await page.evaluate((rows) => {
    const canvas = document.getElementById('plk-canvas');
    const height = rows > 0 ? Math.min(rows, canvas.height) : canvas.height;
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = height;
    copy.getContext('2d').drawImage(canvas, 0, 0);
    const data = copy.getContext('2d').getImageData(0, 0, canvas.width, height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: canvas.width, height, data: btoa(text) };
  }, rows);
  return { width: shot.width, height: shot.height, data: Buffer.from(shot.data, 'base64') };
}

// Waits until the game has presented `count` frames since the page loaded, and keeps
// the canvas's pixels of that very present (the page's present hook, onPresent).
async function pixelsAtPresent(page, count) {
  await page.waitForFunction((n) => window.plkPresents && window.plkPresents.count >= n, count, { timeout: 20000 });
  const shot = await page.evaluate(() => window.plkPresents.kept);
  if (!shot) throw new Error('the present was not kept');
  return { width: shot.width, height: shot.height, data: Buffer.from(shot.data, 'base64') };
}

// Installed before the page: counts the game's presents and keeps the canvas's pixels
// right after present number `keep` (before the browser gets its turn).
function presentCounterScript(keep) {
  return `(() => {
    window.plkPresents = { count: 0, kept: null };
    const hook = (canvas) => {
      const p = window.plkPresents;
      p.count += 1;
      if (p.count !== ${keep}) return;
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      p.kept = { width: canvas.width, height: canvas.height, data: btoa(text) };
    };
    Object.defineProperty(window, 'Module', {
      configurable: true,
      set(m) { m.onPresent = hook; Object.defineProperty(window, 'Module', { value: m, writable: true, configurable: true }); },
    });
  })();`;
}

module.exports = {
  top, siteFolder, probeFolder, launch, serveFolder, browserSession, openPage, tapScript, canvasPixels, pixelsAtPresent,
  presentCounterScript,
};
