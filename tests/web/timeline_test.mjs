// The session's timeline and links in a browser (the decisions themselves are
// checked natively, session_tests): a link to a frame opens paused there
// with the native hash; seeks both ways through every golden recording reach
// every kept hash (and how long a seek back takes); taking the rope at a
// frame and sharing gives a link the native tool replays; the page's keys
// after Share, a link put into the open page's address bar, a recording
// opened from a file or dropped; finger-sized controls on a phone, with
// screenshots. node timeline_test.mjs BUILD_WEB STRANDIX_REPLAY GOLDEN_RECORDINGS SHOTS_DIR
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { ENGINE, WAIT_FRAMES, startBrowser } from './browser.mjs';
import { goldenLinks, note, replayNatively } from './session_links.mjs';

const [buildDir, tool, goldenDir, shots] = process.argv.slice(2);
const golden = goldenLinks(tool, goldenDir);
mkdirSync(shots, { recursive: true });

const settled = (frame) => `!sessionFigure('seeking') && Module._webFrameCount() === ${frame}`;

// Seeks in the page and resolves with the milliseconds until it is there.
function seekTimed(page, frame) {
  return page.eval(`new Promise((done) => {
    const began = performance.now();
    Module._webSeek(${frame});
    const check = () => (sessionFigure('seeking') ? requestAnimationFrame(check) : done(performance.now() - began));
    check();
  })`);
}

test('timeline and links', async (t) => {
  const browser = await startBrowser(buildDir);
  t.after(() => browser.close());

  await t.test('a link to a frame opens paused there, with the native hash', async () => {
    for (const g of golden.filter((x) => x.name !== 'still')) {
      const kept = g.hashes[Math.floor(g.hashes.length / 2)];
      // As a chat program leaves it: a full stop after the link.
      const page = await browser.open(`#${g.fragment}&t=${kept.frame}.`);
      try {
        await page.waitFor(settled(kept.frame), { frames: kept.frame + WAIT_FRAMES });
        await page.animationFrames(5);
        assert.equal(await page.frameCount(), kept.frame, g.name);
        assert.equal(await page.eval('Module._webPaused()'), 1, g.name);
        assert.equal(await page.stateHash(), kept.hash, g.name);
        assert.equal(await page.eval(`document.getElementById('session-choice')`), null);
        assert.deepEqual(page.errors(), []);
      } finally {
        await page.close();
      }
    }
  });

  await t.test('seeks both ways through every golden recording reach every kept hash', async () => {
    const times = [];
    for (const g of golden) {
      const page = await browser.open(`#${g.fragment}&t=${g.frames}`);
      try {
        await page.waitFor(settled(g.frames), { frames: g.frames + WAIT_FRAMES });
        for (const kept of [...g.hashes].reverse().concat(g.hashes)) {
          times.push(await seekTimed(page, kept.frame));
          assert.equal(await page.frameCount(), kept.frame, `${g.name} at ${kept.frame}`);
          assert.equal(await page.stateHash(), kept.hash, `${g.name} at ${kept.frame}`);
        }
        assert.equal(await page.eval("sessionFigure('differsAt')"), -1, g.name);
        assert.deepEqual(page.errors(), []);
      } finally {
        await page.close();
      }
    }
    times.sort((a, b) => a - b);
    t.diagnostic(`${ENGINE}: ${times.length} seeks, median ${times[times.length >> 1].toFixed(1)} ms, ` +
      `longest ${times.at(-1).toFixed(1)} ms (each to the next animation frame after it)`);
  });

  await t.test('the rope taken at a frame and shared replays natively', async () => {
    const g = golden.find((x) => x.name === 'orbit-drag');
    const page = await browser.open(`#${g.fragment}&t=1200`);
    try {
      await page.waitFor(settled(1200), { frames: 1200 + WAIT_FRAMES });
      // Paused, the press takes over and runs: the drag moves the rope.
      await page.mouse('down', 420, 300, 'right');
      assert.equal(await page.eval("sessionFigure('running')"), 1, 'a press runs the paused session');
      for (let k = 1; k <= 10; ++k) {
        await page.mouse('move', 420 + 8 * k, 300 + 3 * k);
        await page.animationFrames(1);
      }
      await page.mouse('up', 500, 330, 'right');
      await page.animationFrames(30);
      assert.equal(await page.eval("sessionFigure('tookOverAt')"), 1200);
      assert.match(await page.eval(note()), /^You took the rope at frame 1200/);
      await page.tab.keyboard.press('s');
      await page.waitFor(`document.getElementById('session-link')`);
      const link = await page.eval(`document.getElementById('session-link').value`);
      const native = replayNatively(tool, link);
      assert.equal(native.status, 0, native.last);
      assert.match(native.last, /^replayed \d+ frames: the same rope/);
      assert.deepEqual(page.errors(), []);
    } finally {
      await page.release();
      await page.close();
    }
  });

  await t.test('keys after Share, a new link in the address bar, a file opened or dropped', async () => {
    const page = await browser.open('');
    try {
      await page.waitForFrame(10);
      await page.mouse('move', 394, 304);
      await page.animationFrames(3);
      await page.tab.keyboard.press('s');
      await page.waitFor(`document.activeElement?.id === 'session-link'`);
      await page.tab.keyboard.press(' ');
      assert.equal(await page.eval('Module._webPaused()'), 1, 'Space after Share');
      const frame = await page.frameCount();
      await page.tab.keyboard.press('.');
      await page.waitFor(`Module._webFrameCount() === ${frame + 1}`);
      await page.tab.keyboard.press(',');
      await page.waitFor(settled(frame));
      assert.equal(await page.eval("sessionFigure('unshared')"), 0, 'shared, the session holds nothing unshared');

      // A press on the rope runs the paused session and makes it the
      // visitor's own again; paused again to hold it still.
      await page.mouse('down', 394, 304);
      await page.mouse('up', 394, 304);
      await page.animationFrames(3);
      assert.equal(await page.eval("sessionFigure('unshared')"), 1);
      await page.tab.keyboard.press(' ');
      await page.waitFor("sessionFigure('running') === 0");
      const held = await page.frameCount();

      // A link put into the address bar: offered, the visitor's session kept
      // until they choose.
      const g = golden.find((x) => x.name === 'interior-drag');
      await page.eval(`location.hash = ${JSON.stringify(`#${g.fragment})`)}`);
      await page.waitFor(`document.getElementById('session-choice')`);
      const asked = await page.eval(`document.getElementById('session-choice').textContent`);
      assert.match(asked, /replaces your session of \d+ frames/);
      await page.tab.keyboard.press('.');
      await page.animationFrames(5);
      assert.equal(await page.frameCount(), held, 'the dialog holds the page');
      // Escape keeps the session; the declined link leaves the address bar.
      await page.tab.keyboard.press('Escape');
      assert.equal(await page.eval(`document.getElementById('session-choice')`), null);
      assert.equal(await page.frameCount(), held);
      assert.equal(await page.eval('location.hash'), '');
      assert.notEqual(await page.eval('document.activeElement?.id ?? null'), null, 'focus on a control');

      // Files: the compact form through Open, the text form dropped.
      const forms = [
        ['Open', readFileSync(path.join(goldenDir, `${g.name}.strx`)), 'session.strx'],
        ['drop', Buffer.from(execFileSync(tool, ['--text', path.join(goldenDir, `${g.name}.strx`)])), 'session.txt'],
      ];
      for (const [how, bytes, name] of forms) {
        const given = `(() => { const d = new DataTransfer();
          d.items.add(new File([Uint8Array.from(${JSON.stringify([...bytes])})], ${JSON.stringify(name)}));
          return d; })()`;
        if (how === 'Open') {
          await page.eval(`{ const input = document.getElementById('session-file'); input.files = ${given}.files;
            input.dispatchEvent(new Event('change')); }`);
        } else {
          await page.eval(`document.dispatchEvent(new DragEvent('drop', { dataTransfer: ${given}, bubbles: true, cancelable: true }))`);
        }
        await page.waitFor(`document.querySelector('#session-choice button')`);
        await page.tab.click('#session-choice button');
        await page.waitFor(`[SESSION_OUTCOME.same, SESSION_OUTCOME.differs, SESSION_OUTCOME.tookOver].includes(sessionFigure('outcome')) && !sessionFigure('seeking')`, { frames: g.frames + WAIT_FRAMES });
        // The page says the outcome in its next animation frame; a wait's
        // first check runs at once, possibly before that frame.
        await page.waitFor(`${note()} !== ''`);
        assert.match(await page.eval(note()), new RegExp(`^Replayed ${g.frames} frames: the same rope`), how);
      }
      // A file that is no recording gets its sentence.
      await page.eval(`document.dispatchEvent(new DragEvent('drop', { dataTransfer: (() => { const d = new DataTransfer();
        d.items.add(new File(['hello'], 'notes.txt')); return d; })(), bubbles: true, cancelable: true }))`);
      await page.waitFor(`document.getElementById('session-note').textContent.startsWith('This file does not replay')`);
      assert.deepEqual(page.errors(), []);
    } finally {
      await page.close();
    }
  });

  await t.test('finger-sized timeline on a phone, portrait and landscape', async () => {
    const g = golden.find((x) => x.name === 'end-drags');
    for (const [name, viewport] of [
      ['portrait', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
      ['landscape', { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
      ['desktop', { width: 1280, height: 900, deviceScaleFactor: 1 }],
    ]) {
      const page = await browser.open(`#${g.fragment}&t=1800`, { viewport });
      try {
        await page.waitFor(settled(1800), { frames: 1800 + WAIT_FRAMES });
        const small = await page.eval(`[...document.querySelectorAll('#session-timeline button, #session-timeline select, #session-timeline-range')]
          .map((e) => [e.id || e.textContent, e.getBoundingClientRect()])
          .filter(([, r]) => r.width < 44 || r.height < 44).map(([n, r]) => n + ' ' + r.width + 'x' + r.height)`);
        assert.deepEqual(small, [], `${name}: controls smaller than a finger`);
        await page.animationFrames(5);
        writeFileSync(path.join(shots, `timeline-${name}-${ENGINE}.png`), Buffer.from(await page.tab.screenshot({ type: 'png' })));
        assert.deepEqual(page.errors(), []);
      } finally {
        await page.close();
      }
    }
  });
});
