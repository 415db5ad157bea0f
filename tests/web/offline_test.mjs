// The page offline after one visit, and a new build taking over whole: in a
// copy of the build folder served on 127.0.0.1, the page loaded once keeps
// exactly the build's files in the cache named by their digest, then opens
// with the server stopped (and, in Chromium, the browser offline): the
// program runs, with a query, a link (#r=), a file, and a file shared to
// it (the manifest's share target, kept by the worker once). A changed build
// served at the same address reaches the next load with a sentence offering
// to reload, the page still open keeps getting its own build's files, and
// after the reload only the new build's cache is left; a visitor with a
// session of their own is offered nothing.
// node offline_test.mjs BUILD_DIR GOLDEN_DIR
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { CALL_SECONDS, DESKTOP, ENGINE, launch, Page, WAIT_FRAMES } from './browser.mjs';
import { note } from './session_links.mjs';
import { MANIFEST, serve } from '../../web/tools/serve.mjs';
import { cacheName, WORKER } from '../../web/tools/offline_worker.mjs';

const [buildDir, goldenDir] = process.argv.slice(2);
const WRITE_WORKER = fileURLToPath(new URL('../../web/tools/offline_worker.mjs', import.meta.url));
const WORKER_CODE = fileURLToPath(new URL('../../web/page/offline_worker.js', import.meta.url));
const sha256 = (b) => createHash('sha256').update(b).digest('hex');

// A copy of the build's page, which a test may change into another build.
function copyOfBuild() {
  const dir = mkdtempSync(path.join(tmpdir(), 'strandix-offline-'));
  const list = JSON.parse(readFileSync(path.join(buildDir, MANIFEST), 'utf8'));
  for (const name of [MANIFEST, ...Object.keys(list)]) copyFileSync(path.join(buildDir, name), path.join(dir, name));
  return { dir, list };
}

// Another build in `dir`: page.js with a line more, listed, and the worker
// written for it as the build writes it. Resolves with the new list.
function rebuild(dir, mark) {
  const listPath = path.join(dir, MANIFEST);
  const list = JSON.parse(readFileSync(listPath, 'utf8'));
  const script = path.join(dir, 'page.js');
  writeFileSync(script, readFileSync(script, 'utf8') + `var buildMark = '${mark}';\n`);
  const bytes = readFileSync(script);
  list['page.js'] = { bytes: bytes.length, sha256: sha256(bytes) };
  writeFileSync(listPath, JSON.stringify(list));
  execFileSync(process.execPath, [WRITE_WORKER, dir, WORKER_CODE, listPath]);
  return JSON.parse(readFileSync(listPath, 'utf8'));
}

// Resolves once `check` (a function returning a promise) gives a true
// value, trying every half second for at most CALL_SECONDS; rejects with
// `what` and the last value otherwise.
async function until(what, check) {
  let last;
  for (const end = Date.now() + CALL_SECONDS * 1000; Date.now() < end;) {
    last = await check();
    if (last) return last;
    await new Promise((ok) => setTimeout(ok, 500));
  }
  throw new Error(`${what}: not so after ${CALL_SECONDS} s (last: ${JSON.stringify(last)})`);
}

// This folder's caches, by name, each with the files it holds.
const CACHES = `(async () => {
  const base = new URL('./', location.href).href;
  const out = {};
  for (const name of await caches.keys()) {
    if (!name.startsWith('strandix-') || !name.endsWith(' ' + base)) continue;
    out[name.slice(0, -base.length - 1)] = (await (await caches.open(name)).keys()).map((r) => r.url.slice(base.length)).sort();
  }
  return out;
})()`;

// The worker active, its cache whole, nothing installing.
const SETTLED = `navigator.serviceWorker.getRegistration().then((r) =>
  Boolean(r && r.active && r.active.state === 'activated' && !r.installing && !r.waiting))`;

// The server of `dir`; resolves with {url, stop}.
async function serveAt(dir) {
  const { server, url } = await serve(dir);
  return {
    url,
    stop: () => {
      const closed = new Promise((ok) => server.close(ok));
      server.closeAllConnections();
      return closed;
    },
  };
}

async function openTab(browser, url) {
  const tab = await browser.newPage();
  await tab.setViewport(DESKTOP);
  const page = new Page(tab, () => tab.close());
  await page.goto(url);
  return page;
}

// A copy of the build served, a browser on its page; all of it gone after
// the test `t`.
async function openCopy(t) {
  const { dir, list } = copyOfBuild();
  const server = await serveAt(dir);
  const { browser, close } = await launch();
  t.after(async () => {
    await close();
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
  });
  const page = await openTab(browser, server.url);
  return { dir, list, server, page };
}

test(`a page loaded once opens offline (${ENGINE})`, { timeout: 20 * CALL_SECONDS * 1000 }, async (t) => {
  const { list, server, page } = await openCopy(t);
  await until('the worker active', () => page.eval(SETTLED));
  const kept = Object.keys(list).filter((name) => name !== WORKER).sort();
  assert.deepEqual(await page.eval(CACHES), { [cacheName(list)]: kept }, 'the build\'s files, in its cache');

  await server.stop();
  if (ENGINE === 'chromium') await page.tab.setOfflineMode(true);
  assert.equal(await page.eval(`fetch('${MANIFEST}').then(() => 'reached', () => 'gone')`), 'gone', 'the server still answers');
  // That failed request is the only one the page makes: said nothing of after it.
  page.console.length = 0;

  // A query: the program holds at that frame.
  await page.goto(`${server.url}?frames=30`);
  await page.waitFor('Module._webFrameCount() >= 30');
  await page.animationFrames(10);
  assert.equal(await page.frameCount(), 30);

  // A link, opened from another page.
  const recording = readFileSync(path.join(goldenDir, 'still.strx'));
  await page.tab.goto('about:blank');
  await page.goto(`${server.url}#r=${recording.toString('base64url')}`);
  const replayed = async () => {
    await page.waitFor(`document.querySelector('#session-choice button')`);
    await page.tab.click('#session-choice button');
    await page.waitFor(`[SESSION_OUTCOME.same, SESSION_OUTCOME.differs].includes(sessionFigure('outcome')) && !sessionFigure('seeking')`,
      { frames: 3000 + WAIT_FRAMES });
    await page.waitFor(`${note()} !== ''`);
    assert.match(await page.eval(note()), /the same rope/);
  };
  await replayed();

  // A file, through Open.
  await page.goto(server.url);
  await page.eval(`{ const d = new DataTransfer();
    d.items.add(new File([Uint8Array.from(${JSON.stringify([...recording])})], 'still.strx'));
    const input = document.getElementById('session-file'); input.files = d.files;
    input.dispatchEvent(new Event('change')); }`);
  await replayed();

  // A file shared to the installed page, as a phone's share sheet sends it:
  // the form the manifest's share_target describes, posted by a navigation
  // to the worker, which keeps the file once and sends the page to open it.
  const share = JSON.parse(readFileSync(path.join(buildDir, 'manifest.webmanifest'), 'utf8')).share_target;
  const shareFile = async (bytes, name) => {
    await Promise.all([
      page.tab.waitForNavigation({ waitUntil: 'load', timeout: CALL_SECONDS * 1000 }),
      page.eval(`{ const form = document.createElement('form');
        Object.assign(form, { action: ${JSON.stringify(share.action)}, method: ${JSON.stringify(share.method)}, enctype: ${JSON.stringify(share.enctype)} });
        const input = document.createElement('input');
        Object.assign(input, { type: 'file', name: ${JSON.stringify(share.params.files[0].name)} });
        const d = new DataTransfer();
        d.items.add(new File([Uint8Array.from(${JSON.stringify([...bytes])})], ${JSON.stringify(name)}));
        input.files = d.files;
        form.append(input);
        document.body.append(form);
        form.submit(); }`),
    ]);
    await page.waitFor('typeof Module !== "undefined" && Module.calledRun === true');
    return page.eval('arrivedAt');
  };
  // Where each page arrived, before the page takes ?shared= off its address.
  await page.tab.evaluateOnNewDocument(() => (window.arrivedAt = location.href));
  const sharedAt = await shareFile(recording, 'still.strx');
  assert.match(sharedAt, /\?shared=/);
  await replayed();
  assert.doesNotMatch(await page.eval('location.href'), /\?shared=/, 'a reload would ask for it again');
  // It opens once; anything but a recording is not kept.
  await page.goto(sharedAt);
  await page.waitFor(`${note()}.startsWith('The shared recording is no longer here')`);
  await shareFile(Buffer.from('hello'), 'notes.txt');
  await page.waitFor(`${note()}.startsWith('Only a recording (a .strx file) opens')`);
  assert.deepEqual(page.errors(), []);
});

test(`a new build takes over whole (${ENGINE})`, { timeout: 20 * CALL_SECONDS * 1000 }, async (t) => {
  const { dir, list, server, page } = await openCopy(t);
  await until('the worker active', () => page.eval(SETTLED));

  // Another build in the folder served (the server serves what the build
  // lists now).
  const second = rebuild(dir, 'second');
  assert.notEqual(cacheName(second), cacheName(list));

  // The next load is the kept build's; the new one installs meanwhile, takes
  // over, and the visitor, with no session of their own, is offered it.
  await page.goto(server.url);
  assert.equal(await page.eval('typeof buildMark'), 'undefined');
  // The visitor pauses. Running, the page's frames, drawn in software here,
  // keep both cores busy, and Chromium then asked for the new worker only a
  // minute after the page's registration.update() (measured: 60 s; paused,
  // 2 s). A paused page is still no session of the visitor's: the offer
  // comes all the same.
  await page.tab.click('#session-play');
  await page.waitFor("sessionFigure('running') === 0");
  await page.waitFor(`document.getElementById('offline-reload')`, {
    frames: 10 * WAIT_FRAMES,
  });
  assert.match(await page.eval('document.getElementById("notice").textContent'), /^A new version of Strandix is ready/);
  await until('the new build active', () => page.eval(SETTLED));
  // The open page still gets its own build's files.
  assert.ok(!(await page.eval(`fetch('page.js').then((r) => r.text())`)).includes('buildMark'), 'a file of the new build in the old page');

  await Promise.all([
    page.tab.waitForNavigation({ waitUntil: 'load', timeout: CALL_SECONDS * 1000 }),
    page.tab.click('#offline-reload'),
  ]);
  await page.waitFor('typeof Module !== "undefined" && Module.calledRun === true');
  assert.equal(await page.eval('buildMark'), 'second');
  const kept = Object.keys(second).filter((name) => name !== WORKER).sort();
  await until('only the new build\'s cache', async () =>
    JSON.stringify(await page.eval(CACHES)) === JSON.stringify({ [cacheName(second)]: kept }));

  // A visitor with a session of their own: a third build takes over
  // quietly, and reaches them at their next load.
  // (a press on the picture: the session counts it as theirs until shared).
  await page.mouse('down', 400, 300, 'right');
  await page.mouse('move', 420, 310, 'right');
  await page.mouse('up', 420, 310, 'right');
  await page.waitFor("sessionFigure('unshared') === 1");
  // Paused, as above, so that Chromium fetches the new worker soon; the
  // update's own promise is not waited for (under load it outlasted the
  // protocol's time), the caches are.
  await page.tab.click('#session-play');
  await page.waitFor("sessionFigure('running') === 0");
  const third = rebuild(dir, 'third');
  await page.eval('navigator.serviceWorker.getRegistration().then((r) => { r.update(); })');
  await until('the third build kept', async () => cacheName(third) in (await page.eval(CACHES)));
  await until('the third build active', () => page.eval(SETTLED));
  await page.animationFrames(10);
  assert.equal(await page.eval(`document.getElementById('offline-reload')`), null, 'offered to end a session');
  await page.goto(server.url);
  assert.equal(await page.eval('buildMark'), 'third');
});
