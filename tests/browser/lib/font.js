// Reads text off the canvas with the game's own font sheet, as the desktop's scripted
// player reads the window: each frame-buffer pixel from the middle of its block, each
// 6 x 8 cell matched against the glyphs' ink.
'use strict';
const fs = require('fs');

const CellWidth = 6;
const CellHeight = 8;

// The ink of every printable glyph (codes 33..126) of fontSheet.png, decoded by the page.
async function loadFont(page, fontPath) {
  const png = fs.readFileSync(fontPath).toString('base64');
  const grey = await page.evaluate(async (png) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const out = [];
    for (let i = 0; i < data.length; i += 4) out.push(data[i] > 127 ? 1 : 0);
    return { width: bitmap.width, pixels: out };
  }, png);
  const glyphs = new Map();
  for (let code = 33; code <= 126; ++code) {
    const cell = code - 32;
    const cx = (cell % 32) * 8;
    const cy = Math.floor(cell / 32) * 8;
    let ink = '';
    for (let row = 0; row < CellHeight; ++row) {
      for (let column = 0; column < CellWidth; ++column) ink += grey.pixels[(cy + row) * grey.width + cx + column];
    }
    glyphs.set(ink, String.fromCharCode(code));
  }
  return glyphs;
}

// The text of frame-buffer rows y..y+7 of `shot` (canvasPixels of the 768 x 432 window),
// between columns x0 and x1, read at whichever of the six cell offsets reads most of
// its ink as characters; "?" is ink that is no character.
function readLine(glyphs, shot, y, x0 = 0, x1 = 256) {
  const scale = shot.width / 256;
  const ink = (x, row) => {
    const i = ((Math.floor((y + row) * scale + scale / 2)) * shot.width + Math.floor(x * scale + scale / 2)) * 4;
    return shot.data[i] + shot.data[i + 1] + shot.data[i + 2] > 3 * 127 ? '1' : '0';
  };
  let best = '';
  let bestUnread = Infinity;
  for (let offset = 0; offset < CellWidth; ++offset) {
    let line = '';
    let unread = 0;
    for (let x = x0 + offset; x + CellWidth <= x1; x += CellWidth) {
      let cell = '';
      for (let row = 0; row < CellHeight; ++row) for (let column = 0; column < CellWidth; ++column) cell += ink(x + column, row);
      const c = !cell.includes('1') ? ' ' : glyphs.get(cell) || '?';
      if (c === '?') ++unread;
      line += c;
    }
    if (!line.trim()) continue;
    if (unread < bestUnread) {
      bestUnread = unread;
      best = line.trim();
    }
  }
  return best;
}

module.exports = { loadFont, readLine };
