// The clip's marks, Save picture and Export clip in a browser (the marks'
// rules and the export's frames are checked natively, session_tests): `[`
// and `]` on a golden recording's link mark the clip where the session says,
// the band over the timeline shows it, Save picture gives a PNG that is the
// canvas's pixels at that frame, and Export clip a video that ffmpeg decodes
// to exactly the clip's frames at 60 a second, close to the canvas's own
// pictures, the session left where it was (after Cancel too).
// node clip_test.mjs BUILD_WEB GOLDEN_RECORDINGS SHOTS_DIR
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { PNG } from 'pngjs';

import { ENGINE, WAIT_FRAMES, startBrowser } from './browser.mjs';

const [buildDir, goldenDir, shots] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });
const fragment = 'r=' + readFileSync(path.join(goldenDir, 'orbit-drag.strx')).toString('base64url');

// The exported frames (VP9 at 4 Mb/s) against the canvas's at frames 1200,
// 1350 and 1500: measured 39.0, 41.7, 41.9 dB in Chromium and 40.9, 40.9,
// 40.9 dB in Firefox.
const MIN_PSNR_DB = 38;

const settled = (frame) => `!sessionFigure('seeking') && Module._webFrameCount() === ${frame}`;

async function seek(page, frame) {
  await page.eval(`Module._webSeek(${frame})`);
  await page.waitFor(settled(frame), { frames: frame + WAIT_FRAMES });
  await page.animationFrames(3);
}

// The canvas's RGBA pixels of the frame shown, rows from the top.
async function canvasPixels(page) {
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
  const gl = Buffer.from(canvas.pixels, 'base64');
  const rows = Buffer.alloc(gl.length);
  const row = canvas.w * 4;
  // GL's rows go up from the bottom.
  for (let y = 0; y < canvas.h; ++y) gl.copy(rows, y * row, (canvas.h - 1 - y) * row, (canvas.h - y) * row);
  return { ...canvas, pixels: rows };
}

// Where the session is: frame, state hash, running or not, exporting or not.
const where = (page) => page.eval(`[Module._webFrameCount(),
  BigInt.asUintN(64, Module._webStateHash()).toString(16), sessionFigure('running'), sessionFigure('exporting')]`);

// Peak signal-to-noise ratio in dB over the red, green and blue of two
// pictures of the same size (rgb: 3 bytes a pixel; rgba: 4).
function psnr(rgb, rgba) {
  let sum = 0;
  for (let p = 0, q = 0; p < rgb.length; p += 3, q += 4) {
    for (let k = 0; k < 3; ++k) sum += (rgb[p + k] - rgba[q + k]) ** 2;
  }
  return 10 * Math.log10((255 * 255) / (sum / (rgb.length)));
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
    const canvas = await canvasPixels(page);
    assert.equal(canvas.frame, 1350);
    assert.deepEqual([png.width, png.height], [canvas.width, canvas.height]);
    assert.deepEqual([canvas.w, canvas.h], [canvas.width, canvas.height]);
    let differ = 0;
    let first = null;
    for (let y = 0; y < png.height; ++y)
      for (let x = 0; x < png.width; ++x)
        for (let k = 0; k < 4; ++k) {
          const a = png.data[(y * png.width + x) * 4 + k];
          const b = canvas.pixels[(y * png.width + x) * 4 + k];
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

  await t.test("Export clip: the clip's frames at 60 a second, the session as it was", async (t) => {
    // At 1350, paused, the marks at 1200 and 1500 (above).
    const before = await where(page);
    assert.deepEqual([before[0], before[2], before[3]], [1350, 0, 0]);
    const loaded = `performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /\\.mjs$/.test(n))`;
    assert.deepEqual(await page.eval(loaded), [], 'the export is not part of the first load');
    await page.eval('window.downloads = []');
    await page.eval(`document.getElementById('session-export').click()`);
    await page.waitFor(`document.getElementById('clip-export-start')?.disabled === false`);
    const formats = await page.eval(`[...document.getElementById('clip-export-format').options].map((o) => o.value)`);
    t.diagnostic(`${ENGINE} offers ${formats.join(', ')}`);
    assert.equal(formats[0], 'webm-vp9');
    assert.equal(await page.eval(`sessionFigure('exporting')`), 1);

    // Cancel, a few frames in: nothing saved, the session where it was.
    await page.eval(`document.getElementById('clip-export-start').click()`);
    await page.waitFor(`document.getElementById('clip-export-progress').value >= 20`);
    await page.eval(`document.getElementById('clip-export-cancel').click()`);
    await page.waitFor(`!document.getElementById('clip-export')`);
    assert.equal(await page.eval(`document.getElementById('session-note').textContent`), 'Export cancelled.');
    assert.deepEqual(await where(page), before);
    assert.deepEqual(await page.eval('window.downloads.length'), 0);

    await page.eval(`document.getElementById('session-export').click()`);
    await page.waitFor(`document.getElementById('clip-export-start')?.disabled === false`);
    await page.eval(`document.getElementById('clip-export-start').click()`);
    await page.waitFor('window.downloads.length === 1', { frames: 301 * 10 + WAIT_FRAMES });
    assert.deepEqual(await where(page), before);
    t.diagnostic(await page.eval(`document.getElementById('session-note').textContent`));
    assert.ok((await page.eval(loaded)).some((n) => n.endsWith('/mediabunny.mjs')), 'the muxer loaded for the export');
    const [name, bytes] = await page.eval(`(async () => {
      const { name, href } = window.downloads[0];
      const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      return [name, btoa(text)];
    })()`);
    assert.match(name, /^strandix-1200-1500-[0-9a-f]{6}\.webm$/);
    const dir = mkdtempSync(path.join(tmpdir(), 'strandix-clip-'));
    t.after(() => rmSync(dir, { recursive: true, force: true }));
    const file = path.join(dir, name);
    writeFileSync(file, Buffer.from(bytes, 'base64'));

    const probe = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-select_streams', 'v:0',
      '-show_entries', 'stream=codec_name,width,height,r_frame_rate,nb_read_frames:format=duration:format_tags',
      '-of', 'json', file], { encoding: 'utf8' }));
    const [stream] = probe.streams;
    assert.deepEqual([stream.codec_name, stream.width, stream.height, stream.r_frame_rate, Number(stream.nb_read_frames)],
      ['vp9', 800, 600, '60/1', 301]);
    // WebM keeps milliseconds.
    assert.ok(Math.abs(Number(probe.format.duration) - 301 / 60) <= 0.0011, `${probe.format.duration} s`);
    // The link to the stretch, as the file's comment (Matroska's tags name
    // what they are about: MOVIE/COMMENT).
    const comment = Object.entries(probe.format.tags ?? {}).find(([k]) => /(^|\/)comment$/i.test(k))?.[1];
    const link = await page.eval(`location.href.split('#')[0]`);
    assert.match(comment ?? '', new RegExp(`^${link.replace(/[.?]/g, '\\$&')}#r=[A-Za-z0-9_-]+&t=1200$`));

    // The first, middle and last frames against the canvas's own at theirs.
    const chosen = [0, 150, 300];
    const raw = execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-vf',
      `select='${chosen.map((n) => `eq(n\\,${n})`).join('+')}'`, '-vsync', '0', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
      { maxBuffer: 64 << 20 });
    const size = 800 * 600 * 3;
    assert.equal(raw.length, chosen.length * size);
    const measured = [];
    for (const [i, n] of chosen.entries()) {
      await seek(page, 1200 + n);
      const canvas = await canvasPixels(page);
      assert.deepEqual([canvas.frame, canvas.w, canvas.h], [1200 + n, 800, 600]);
      measured.push(psnr(raw.subarray(i * size, (i + 1) * size), canvas.pixels));
    }
    t.diagnostic(`PSNR against the canvas at frames 1200, 1350, 1500: ${measured.map((db) => db.toFixed(2)).join(', ')} dB`);
    for (const db of measured) assert.ok(db >= MIN_PSNR_DB, `${db.toFixed(2)} dB`);
    assert.deepEqual(page.errors(), []);
  });
});
