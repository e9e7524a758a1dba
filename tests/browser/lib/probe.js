// The sound probe's page (probe/sound_probe.cpp): opened with its destination tapped,
// started by a click, and its clock read against the context's output timeline.
'use strict';
const { openPage } = require('./browser.js');

const track = { firstClick: 4410, clickPeriod: 11025, rate: 44100 };  // as sound_probe.cpp

// Opens the probe, gives it the click it needs to make sound, and waits for its output.
async function startedProbe(browser, url) {
  const opened = await openPage(browser, url, { tap: true });
  const { page } = opened;
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun && PLK.canvas);
  await page.mouse.click(100, 60);
  await page.waitForFunction(() => PLK.output && PLK.audio.state === 'running' && PLK.runs.length > 0);
  return opened;
}

// In the page: starts the track and reads the clock as often as a timer runs, and the
// context's output timestamps as they change, for `seconds` of the page's time.
function gather(page, seconds) {
  return page.evaluate((seconds) => new Promise((resolve) => {
    const readings = [];
    const stamps = [];
    const audio = PLK.audio;
    _probeStart();
    plkTap.onsets.length = 0;
    const end = performance.now() + seconds * 1000;
    (function sample() {
      const now = performance.now();
      readings.push([now, _probePosition()]);
      const s = audio.getOutputTimestamp();
      if (!stamps.length || stamps[stamps.length - 1][0] !== s.contextTime) stamps.push([s.contextTime, s.performanceTime]);
      if (now < end) setTimeout(sample, 0);
      else resolve({ readings, stamps, onsets: plkTap.onsets.slice(), sampleRate: audio.sampleRate });
    })();
  }), seconds);
}

module.exports = { track, startedProbe, gather };
