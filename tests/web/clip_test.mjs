// The clip's marks and Save picture in a browser (the marks' rules are
// checked natively, session_tests): `[` and `]` on a golden recording's link
// mark the clip where the session says, the band over the timeline shows it,
// and Save picture gives a PNG that is the canvas's pixels at that frame.
// node clip_test.mjs BUILD_WEB GOLDEN_RECORDINGS SHOTS_DIR
import { strict as assert } from 'node:assert';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { PNG } from 'pngjs';

import { ENGINE, WAIT_FRAMES, startBrowser } from './browser.mjs';

const [buildDir, goldenDir, shots] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });
const fragment = 'r=' + readFileSync(path.join(goldenDir, 'orbit-drag.strx')).toString('base64url');

const settled = (frame) => `!sessionFigure('seeking') && Module._webFrameCount() === ${frame}`;

async function seek(page, frame) {
  await page.eval(`Module._webSeek(${frame})`);
  await page.waitFor(settled(frame), { frames: frame + WAIT_FRAMES });
  await page.animationFrames(3);
}

test('clip marks and Save picture', async (t) => {
  const browser = await startBrowser(buildDir);
  let page;
  t.after(async () => {
    await page?.close();
    await browser.close();
  });
  page = await browser.open(`#${fragment}&t=1200`);
  await page.waitFor(settled(1200), { frames: 1200 + WAIT_FRAMES });
  await page.animationFrames(3);

  await t.test('[ and ] mark the clip at the frame shown; the band shows it', async () => {
    const frames = await page.eval(`sessionFigure('frames')`);
    assert.ok(frames > 1500, `orbit-drag has ${frames} frames`);
    await page.tab.keyboard.press('[');
    await seek(page, 1500);
    await page.tab.keyboard.press(']');
    // The band is redrawn at the page's pace for shown figures.
    await page.waitFor(`sessionFigure('markEnd') === 1500`);
    await page.animationFrames(10);
    const figures = await page.eval(`(() => { const f = readSession();
      return [f.markStart, f.markEnd, f.clipStart, f.clipEnd]; })()`);
    assert.deepEqual(figures, [1200, 1500, 1200, 1500]);
    const band = await page.eval(`(() => {
      const run = document.querySelector('#session-timeline .timeline-marks').getBoundingClientRect();
      const band = document.querySelector('#session-timeline .timeline-clip').getBoundingClientRect();
      return { from: (band.left - run.left) / run.width, to: (band.right - run.left) / run.width };
    })()`);
    // Within a CSS pixel of the run's width (the border included).
    const pixel = 2 / (await page.eval(`document.querySelector('#session-timeline .timeline-marks').getBoundingClientRect().width`));
    assert.ok(Math.abs(band.from - 1200 / frames) <= pixel, `band from ${band.from}, clip from ${1200 / frames}`);
    assert.ok(Math.abs(band.to - 1500 / frames) <= pixel, `band to ${band.to}, clip to ${1500 / frames}`);
    for (const id of ['session-mark-start', 'session-mark-end']) {
      const size = await page.eval(`(() => { const r = document.getElementById('${id}').getBoundingClientRect();
        return [r.width, r.height, document.getElementById('${id}').getAttribute('aria-pressed')]; })()`);
      assert.ok(size[0] >= 44 && size[1] >= 44, `${id} is ${size[0]} x ${size[1]} CSS px`);
      assert.equal(size[2], 'true', `${id} shown set`);
    }
    const box = await page.eval(`(() => { const r = document.getElementById('session-timeline').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
    writeFileSync(path.join(shots, `clip-marks-${ENGINE}.png`), await page.tab.screenshot({ type: 'png', clip: box }));
  });

  await t.test('Save picture downloads the canvas pixels of the frame shown', async () => {
    await seek(page, 1350);
    // The download the page starts, caught at its link's click (its bytes
    // read from the link's address) rather than saved.
    await page.eval(`(() => {
      window.downloads = [];
      HTMLAnchorElement.prototype.click = function () { window.downloads.push({ name: this.download, href: this.href }); };
    })()`);
    await page.eval(`document.getElementById('session-picture').click()`);
    await page.waitFor('window.downloads.length === 1');
    const [name, bytes] = await page.eval(`(async () => {
      const { name, href } = window.downloads[0];
      const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      return [name, btoa(text)];
    })()`);
    assert.equal(name, 'strandix-frame-1350.png');
    const png = PNG.sync.read(Buffer.from(bytes, 'base64'));
    // The canvas's own pixels, the frame drawn and read in one task.
    const canvas = await page.eval(`(() => {
      const canvas = document.getElementById('canvas');
      Module._webDrawShown();
      const gl = canvas.getContext('webgl2') ?? canvas.getContext('webgl');
      const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
      const pixels = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      let text = '';
      for (const b of pixels) text += String.fromCharCode(b);
      return { w, h, width: canvas.width, height: canvas.height, frame: Module._webFrameCount(), pixels: btoa(text) };
    })()`);
    assert.equal(canvas.frame, 1350);
    assert.deepEqual([png.width, png.height], [canvas.width, canvas.height]);
    assert.deepEqual([canvas.w, canvas.h], [canvas.width, canvas.height]);
    const gl = Buffer.from(canvas.pixels, 'base64');
    let differ = 0;
    let first = null;
    for (let y = 0; y < png.height; ++y)
      for (let x = 0; x < png.width; ++x)
        for (let k = 0; k < 4; ++k) {
          // GL's rows go up from the bottom.
          const a = png.data[(y * png.width + x) * 4 + k];
          const b = gl[((png.height - 1 - y) * png.width + x) * 4 + k];
          if (a !== b) {
            ++differ;
            first ??= { x, y, k, png: a, canvas: b };
          }
        }
    assert.equal(differ, 0, `first difference ${JSON.stringify(first)}`);
    // Not a blank picture: the rope and the floor are in it.
    const seen = new Set();
    for (let i = 0; i < png.data.length; i += 4 * 97) seen.add(png.data.readUInt32BE(i));
    assert.ok(seen.size > 20, `${seen.size} colours`);
    writeFileSync(path.join(shots, `clip-picture-${ENGINE}.png`), Buffer.from(bytes, 'base64'));
    assert.deepEqual(page.errors(), []);
  });
});
