// A session recorded by driving the page in one engine, with the mouse and,
// on a phone screen, with fingers, replays bit for bit from its shared link
// in the other engine (at full speed, and at the recorded pace) and in the
// native replay tool; both ways round, each engine started once.
// node recorded_test.mjs BUILD_WEB STRANDIX_REPLAY
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { ENGINES, startBrowser } from './browser.mjs';
import { replayLink, replayNatively } from './session_links.mjs';

const [buildDir, tool] = process.argv.slice(2);
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Moves along a straight line in `steps`, a frame of the page apart.
async function glide(page, move, from, to, steps = 12) {
  for (let k = 1; k <= steps; ++k) {
    await move(from[0] + ((to[0] - from[0]) * k) / steps, from[1] + ((to[1] - from[1]) * k) / steps);
    await page.animationFrames(1);
  }
}

async function withMouse(page) {
  await page.mouse('move', 394, 304);
  await page.animationFrames(3);
  await page.mouse('down', 394, 304, 'left');
  await glide(page, (x, y) => page.mouse('move', x, y), [394, 304], [600, 160]);
  await page.mouse('up', 600, 160, 'left');
  await page.mouse('down', 400, 500, 'right');
  await glide(page, (x, y) => page.mouse('move', x, y), [400, 500], [320, 360]);
  await page.mouse('up', 320, 360, 'right');
}

async function withFingers(page) {
  const one = await page.touch(394, 304);
  await glide(page, (x, y) => one.move(x, y), [394, 304], [560, 200]);
  await one.end();
  await page.animationFrames(3);
  const still = await page.touch(300, 450);
  const moving = await page.touch(500, 450);
  await glide(page, (x, y) => moving.move(x, y), [500, 450], [620, 300]);
  await moving.end();
  await still.end();
}

// Drives a fresh page, lets it run on a little, shares: the link.
async function record(browser, viewport, drive) {
  const page = await browser.open('', { viewport });
  try {
    await page.waitForFrame(10);
    await drive(page);
    await page.animationFrames(20);
    await page.tab.click('#session-share');
    await page.waitFor(`document.getElementById('session-link')`);
    const link = await page.eval(`document.getElementById('session-link').value`);
    assert.match(await page.eval(`document.getElementById('session-note').textContent`),
      /^(Link copied|Copy this link): \d+ frames/);
    assert.deepEqual(page.errors(), []);
    return link;
  } finally {
    await page.close();
  }
}

test('sessions recorded in one engine replay in the other and natively', async (t) => {
  const browsers = {};
  t.after(() => Promise.all(Object.values(browsers).map((b) => b.close())));
  for (const engine of ENGINES) browsers[engine] = await startBrowser(buildDir, engine);

  for (const [engine, other] of [ENGINES, [...ENGINES].reverse()]) {
    await t.test(`recorded in ${engine}, replayed in ${other}`, async () => {
      const links = {};
      links.mouse = await record(browsers[engine], undefined, withMouse);
      links.touch = await record(browsers[engine], PHONE, withFingers);
      for (const [how, link] of Object.entries(links)) {
        const text = execFileSync(tool, ['--text', link], { encoding: 'utf8' });
        const frames = Number(text.match(/^frames (\d+)$/m)[1]);
        assert.match(text, /^event \d+ press left /m, `${how}: no left press recorded`);
        assert.match(text, /^event \d+ press right /m, `${how}: no right press recorded`);
        assert.match(text, /^strandix recording 2\nschema 1\nrope 0x[0-9a-f]{8}\n/, `${how}: the link names no rope`);
        const native = replayNatively(tool, link);
        assert.equal(native.last, `replayed ${frames} frames: the same rope`, how);
        assert.equal(native.status, 0);
        const fragment = link.slice(link.indexOf('#') + 1);
        for (const paced of how === 'mouse' ? [false, true] : [false]) {
          const { page, note, seconds } = await replayLink(browsers[other], fragment, frames, { paced });
          try {
            assert.match(note, new RegExp(`^Replayed ${frames} frames: the same rope`), `${how} in ${other}`);
            assert.deepEqual(page.errors(), []);
          } finally {
            await page.close();
          }
          t.diagnostic(`${how} in ${engine}: ${frames} frames, link ${link.length} characters; ` +
            `${paced ? 'paced' : 'full-speed'} replay in ${other} ${seconds.toFixed(2)} s`);
        }
      }
    });
  }
});
