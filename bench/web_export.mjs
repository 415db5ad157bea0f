// Export clip timed: a clip of 600 frames (10 s) of the golden recording
// orbit-drag (frames 600 to 1199) exported by the page in headless Chromium
// and Firefox, in each format the engine offers at 800 x 600 (and with
// --large in the first one at 1600 x 1200): the time from the click on Export to the
// download, in the page, as frames per second, and the file's size; and of
// that time, the milliseconds a frame spent drawing (the program's display
// pass into the canvas) and reading the canvas into a VideoFrame, the rest
// being the encoder's and the muxer's. Prints the machine's load average
// before and after.
//
// node web_export.mjs [--large] BUILD_WEB RECORDINGS_DIR [ROUNDS]
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import path from 'node:path';

import { ENGINES, WAIT_FRAMES, startBrowser } from '../tests/web/browser.mjs';

const args = process.argv.slice(2);
const large = args.includes('--large');
const [buildDir, recordings, rounds = '1'] = args.filter((a) => a !== '--large');
const engines = process.env.STRANDIX_BROWSER ? [process.env.STRANDIX_BROWSER] : ENGINES;
const FRAMES = 600;
const LAST = 1199;
const fragment = 'r=' + readFileSync(path.join(recordings, 'orbit-drag.strx')).toString('base64url');
const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');

// One export: {seconds, bytes, name}.
async function exportOnce(page, format, size) {
  await page.eval(`document.getElementById('session-export').click()`);
  await page.waitFor(`document.getElementById('clip-export-start')?.disabled === false`);
  await page.eval(`(() => {
    document.getElementById('clip-export-format').value = '${format}';
    document.getElementById('clip-export-size').value = '${size}';
    window.saved = null;
    window.spent = { draw: 0, read: 0 };
    if (!window.timed) {
      window.timed = true;
      const draw = Module._webDrawShown;
      Module._webDrawShown = () => {
        const t = performance.now();
        draw();
        window.spent.draw += performance.now() - t;
      };
      const Frame = window.VideoFrame;
      window.VideoFrame = class extends Frame {
        constructor(...args) {
          const t = performance.now();
          super(...args);
          window.spent.read += performance.now() - t;
        }
      };
    }
    HTMLAnchorElement.prototype.click = function () {
      window.saved = { at: performance.now(), name: this.download, href: this.href };
    };
    window.began = performance.now();
    document.getElementById('clip-export-start').click();
  })()`);
  await page.waitFor('window.saved !== null', { frames: FRAMES * 40 + WAIT_FRAMES });
  return page.eval(`(async () => ({
    seconds: (window.saved.at - window.began) / 1000,
    bytes: (await (await fetch(window.saved.href)).blob()).size,
    name: window.saved.name,
    drawMs: window.spent.draw / ${FRAMES},
    readMs: window.spent.read / ${FRAMES},
  }))()`);
}

console.log(`load average at the start: ${load()}`);
for (const engine of engines) {
  const session = await startBrowser(buildDir, engine);
  try {
    const page = await session.open(`#${fragment}&t=${LAST}`);
    await page.waitFor(`!sessionFigure('seeking') && Module._webFrameCount() === ${LAST}`, { frames: LAST + WAIT_FRAMES });
    await page.eval(`document.getElementById('session-export').click()`);
    await page.waitFor(`document.getElementById('clip-export-start')?.disabled === false`);
    const formats = await page.eval(`[...document.getElementById('clip-export-format').options].map((o) => o.value)`);
    await page.eval(`document.getElementById('clip-export-cancel').click()`);
    const runs = [...formats.map((f) => [f, '800x600']), ...(large ? [[formats[0], '1600x1200']] : [])];
    for (let round = 0; round < Number(rounds); ++round) {
      for (const [format, size] of runs) {
        const { seconds, bytes, name, drawMs, readMs } = await exportOnce(page, format, size);
        console.log(`${engine} ${format} ${size}: ${FRAMES} frames in ${seconds.toFixed(2)} s, ` +
          `${(FRAMES / seconds).toFixed(1)} frames a second, ${(bytes / 1e6).toFixed(2)} MB (${name}); ` +
          `a frame: drawing ${drawMs.toFixed(1)} ms, reading ${readMs.toFixed(1)} ms; load ${load()}`);
      }
    }
    const errors = page.errors();
    if (errors.length) console.log(`${engine}: the page said ${JSON.stringify(errors)}`);
  } finally {
    await session.close();
  }
}
console.log(`load average at the end: ${load()}`);
