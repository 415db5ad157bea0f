// The embed form in a lesson's page: embed.html in an <iframe> of a page of
// another origin, at the address the full page's Share offers. A link to a moment opens paused there with the recorded
// rope, nothing asked; a link without one waits at its start; a bad link is
// said. Keys reach the form only while it has focus; its range replays to
// the recording's last kept hash. No scroll bars from 320 x 240 to
// 1280 x 960, the picture at its shape; "Open in Strandix" leads to the full
// page at the same moment. Screenshots of the iframe at two sizes stay in
// SHOTS_DIR.
// node embed_test.mjs BUILD_DIR REPLAY_TOOL GOLDEN_DIR SHOTS_DIR
import { strict as assert } from 'node:assert';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { test } from 'node:test';

import { CALL_SECONDS, ENGINE, launch, Page, WAIT_FRAMES } from './browser.mjs';
import { goldenLinks } from './session_links.mjs';
import { serve } from '../../web/tools/serve.mjs';

const [buildDir, tool, goldenDir, shots] = process.argv.slice(2);
const golden = goldenLinks(tool, goldenDir);

// The lesson: a field before the frame, and the frame.
const LESSON = `<!doctype html><html lang="en"><title>A lesson</title>
<style>body { margin: 8px; } iframe { display: block; border: 0; }</style>
<p><input id="before" aria-label="Notes"></p><iframe id="embed" title="Strandix"></iframe></html>`;

// Serves the lesson on another port than the page's: another origin.
function serveLesson() {
  const server = createServer((request, response) => {
    response.setHeader('Content-Type', 'text/html; charset=utf-8');
    response.end(LESSON);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({
    url: `http://127.0.0.1:${server.address().port}/`,
    server,
  })));
}

test(`the embed form in an iframe (${ENGINE})`, { timeout: 20 * CALL_SECONDS * 1000 }, async (t) => {
  const page = await serve(buildDir);
  const lesson = await serveLesson();
  const { browser, close } = await launch();
  // The browser first, then the servers, without waiting for idle
  // connections to time out.
  t.after(async () => {
    await close();
    for (const server of [page.server, lesson.server]) {
      const closed = new Promise((ok) => server.close(ok));
      server.closeAllConnections();
      await closed;
    }
  });
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1320, height: 1020, deviceScaleFactor: 1 });
  const host = new Page(tab, () => tab.close());
  await tab.goto(lesson.url, { waitUntil: 'load', timeout: CALL_SECONDS * 1000 });

  // The embed form, driven inside its frame as the page helpers drive a tab.
  const embed = Object.create(Page.prototype);
  let frame = null;
  embed.eval = (expression) => frame.evaluate(expression);
  async function show(hash, width = 640, height = 532) {
    const address = new URL(`embed.html#${hash}`, page.url).href;
    await tab.evaluate((src, w, h) => {
      const f = document.getElementById('embed');
      Object.assign(f, { width: w, height: h });
      f.src = src;
    }, address, width, height);
    frame = await (await tab.$('#embed')).contentFrame();
    await embed.waitFor(`location.hash === ${JSON.stringify(`#${hash}`)} && typeof Module !== 'undefined' && Module.calledRun === true`);
    return address;
  }
  const figure = (name) => embed.eval(`sessionFigure('${name}')`);
  const paused = (frame) => `sessionFigure('frame') === ${frame} && !sessionFigure('seeking') && !sessionFigure('running')`;

  // The full page, paused at a moment, offers the code that embeds it there.
  const g = golden.find((x) => x.name === 'end-drags');
  const kept = g.hashes.find((h) => h.frame > 0 && h.frame < g.frames);
  const full = new Page(await browser.newPage(), () => {});
  await full.goto(`${page.url}#${g.fragment}&t=${kept.frame}`);
  await full.waitFor(`sessionFigure('frame') === ${kept.frame} && !sessionFigure('seeking') && !sessionFigure('running')`,
    { frames: kept.frame + WAIT_FRAMES });
  await full.tab.click('#session-share');
  await full.waitFor(`document.getElementById('session-embed')`);
  const snippet = await full.eval(`document.getElementById('session-embed').value`);
  const [, src] = snippet.match(/^<iframe src="([^"]+)" width="640" height="532" title="[^"]+" style="border: 0"><\/iframe>$/) ?? [];
  await full.tab.close();

  // That moment in the lesson: paused there, the recorded rope, ready to run.
  const address = await show(`${g.fragment}&t=${kept.frame}`);
  assert.equal(src, address, 'the code embeds another address');
  await embed.waitFor(paused(kept.frame), { frames: kept.frame + WAIT_FRAMES });
  assert.equal(await embed.stateHash(), kept.hash, 'the rope at the moment');
  assert.equal(await embed.eval(`document.getElementById('embed-play').textContent`), 'Run');
  assert.equal(await embed.eval(`document.querySelector('[role=dialog], dialog')`), null, 'a dialog');

  // "Open in Strandix": the full page at that moment, in a new tab of its own.
  await frame.hover('#embed-open');
  const open = await embed.eval(`(() => { const a = document.getElementById('embed-open');
    return { href: a.href, target: a.target, rel: a.rel, text: a.textContent }; })()`);
  assert.deepEqual(open, {
    href: `${new URL('./', address).href}#${g.fragment}&t=${kept.frame}`,
    target: '_blank', rel: 'noopener', text: 'Open in Strandix',
  });

  // Keys in the lesson's field stay there; in the form they run and step.
  await tab.focus('#before');
  await tab.keyboard.press(' ');
  await tab.keyboard.press('ArrowRight');
  await embed.animationFrames(10);
  assert.equal(await tab.evaluate(`document.getElementById('before').value`), ' ');
  assert.ok(await embed.eval(paused(kept.frame)), 'a key of the lesson reached the form');
  await frame.focus('#embed-range');
  await tab.keyboard.press('ArrowRight');
  await embed.waitFor(paused(kept.frame + 1));
  await tab.keyboard.press(' ');
  await embed.waitFor(`sessionFigure('frame') > ${kept.frame + 5}`);
  await tab.keyboard.press(' ');
  await embed.waitFor(`!sessionFigure('running')`);
  // The range's end: replayed to the recording's last kept hash.
  await tab.keyboard.press('End');
  await embed.waitFor(`${paused(g.frames)} && sessionFigure('outcome') === SESSION_OUTCOME.same`, { frames: g.frames + WAIT_FRAMES });
  assert.equal(await embed.stateHash(), g.lastHash);

  // A link without a moment waits at its start; a bad link is said.
  const still = golden.find((x) => x.name === 'still');
  await show(still.fragment);
  await embed.waitFor(`${paused(0)} && sessionFigure('frames') === ${still.frames}`);
  await show('r=AAAA');
  await embed.waitFor(`!document.getElementById('notice').hidden`);
  assert.match(await embed.eval(`document.getElementById('notice').textContent`), /^This link does not replay: .+\. The session shown goes on\.$/);
  assert.equal(await figure('frames'), still.frames, 'the session the bad link met goes on');

  // Every size from a small lesson's to a large one: nothing to scroll, the
  // picture at 4:3 inside the frame, every control in it and finger-sized.
  mkdirSync(shots, { recursive: true });
  await show(`${g.fragment}&t=${kept.frame}`);
  await embed.waitFor(paused(kept.frame), { frames: kept.frame + WAIT_FRAMES });
  for (const [width, height] of [[320, 240], [640, 480], [1280, 960]]) {
    await tab.evaluate((w, h) => Object.assign(document.getElementById('embed'), { width: w, height: h }), width, height);
    await embed.waitFor(`innerWidth === ${width} && innerHeight === ${height}`);
    await embed.animationFrames(3);
    const laid = await embed.eval(`(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
      const root = document.documentElement;
      return {
        scroll: [root.scrollWidth - root.clientWidth, root.scrollHeight - root.clientHeight],
        canvas: box(document.getElementById('canvas')),
        controls: [...document.querySelectorAll('#embed-bar button, #embed-bar input, #embed-bar a')].map((e) => [e.id, ...box(e)]),
      };
    })()`);
    const size = `${width} x ${height}`;
    assert.deepEqual(laid.scroll, [0, 0], `${size}: scroll bars`);
    const [left, top, right, bottom] = laid.canvas;
    assert.ok(Math.abs((right - left) * 3 - (bottom - top) * 4) <= 4, `${size}: picture ${right - left} x ${bottom - top}`);
    assert.ok(right - left >= Math.min(width, (height - 60) * 4 / 3) - 1, `${size}: picture smaller than the frame allows`);
    for (const [id, l, tp, r, b] of laid.controls) {
      assert.ok(l >= 0 && tp >= 0 && r <= width && b <= height, `${size}: ${id} outside the frame`);
      // Finger-sized, but for the link, whose words are its size.
      const least = { 'embed-open': [0, 0], 'embed-range': [40, 44] }[id] ?? [44, 44];
      assert.ok(r - l >= least[0] && b - tp >= least[1], `${size}: ${id} ${r - l} x ${b - tp}`);
    }
    if (width < 1280) {
      const shot = await (await tab.$('#embed')).screenshot({ type: 'png' });
      writeFileSync(path.join(shots, `embed-${width}x${height}-${ENGINE}.png`), Buffer.from(shot));
    }
  }
  assert.deepEqual(host.errors(), []);
});
