#!/usr/bin/env node
// The browser version's figures, one line each, for scripts/figures.sh: the wasm's and
// the page's size, launch to the first title frame in headless chromium, and the heard
// clock against the AudioContext's output timeline. The site and the probe must have
// been built (./web.sh build).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, serveFolder, siteFolder, probeFolder, presentCounterScript } = require('./lib/browser.js');
const { lagFigures } = require('./lib/lag.js');
const { track, startedProbe, gather } = require('./lib/probe.js');

const mib = (bytes) => (bytes / 1048576).toFixed(2);
const FirstTitlePresent = 4;  // the window's black, the two loading frames, then the title
const Loads = 7;

function sizes() {
  const files = fs.readdirSync(siteFolder);
  let all = 0;
  let allZipped = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(siteFolder, f));
    all += bytes.length;
    allZipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  const wasm = fs.readFileSync(path.join(siteFolder, 'plinkaroo.wasm'));
  const wasmZipped = zlib.gzipSync(wasm, { level: 9 }).length;
  console.log(`web size: wasm ${wasm.length} bytes (${mib(wasm.length)} MiB, ${mib(wasmZipped)} MiB gzipped); ` +
    `the page's ${files.length} files ${all} bytes (${mib(all)} MiB, ${mib(allZipped)} MiB gzipped)`);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// From the navigation's start to the present of the first title frame, each load in a
// fresh context (nothing cached).
async function loadToTitle(browser, url) {
  const times = [];
  for (let i = 0; i < Loads; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.addInitScript(presentCounterScript(-1));
    await page.addInitScript(`(() => {
      const timed = () => { if (window.plkPresents && window.plkPresents.count === ${FirstTitlePresent}) window.plkTitleAt = performance.now(); };
      const watch = () => { if (typeof Module === 'undefined' || !Module.onPresent) return setTimeout(watch, 0);
        const counted = Module.onPresent; Module.onPresent = (c) => { counted(c); timed(); }; };
      watch();
    })();`);
    await page.goto(url);
    await page.waitForFunction(() => window.plkTitleAt !== undefined, null, { timeout: 30000 });
    times.push(await page.evaluate(() => window.plkTitleAt));
    await context.close();
  }
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`web load to the first title frame: median ${median(times).toFixed(1)} ms ` +
    `(${sorted[0].toFixed(1)} to ${sorted[sorted.length - 1].toFixed(1)}) of ${Loads}, from 127.0.0.1`);
}

async function lag(browser, url) {
  const { page } = await startedProbe(browser, url);
  const f = lagFigures({ ...(await gather(page, 15)), track });
  console.log(`web heard minus clock: median ${f.median.toFixed(2)} ms, 5th-95th ${f.p5.toFixed(2)} to ` +
    `${f.p95.toFixed(2)} ms over ${f.clicks} clicks; rate ${f.clockRate.toFixed(1)} frames/s against the ` +
    `output timeline's ${f.outputRate.toFixed(1)} (${((f.clockRate / f.outputRate - 1) * 100).toFixed(3)}%), ` +
    `jitter ${f.jitterMs.toFixed(3)} ms rms from its line`);
  await page.close();
}

(async () => {
  sizes();
  const browser = await launch();
  const site = await serveFolder(siteFolder);
  await loadToTitle(browser, site.url);
  await site.close();
  const probe = await serveFolder(probeFolder);
  await lag(browser, probe.url);
  await probe.close();
  await browser.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
