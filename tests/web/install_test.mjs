// The page installable: Chromium's own installability check finds no error
// and reads the web app manifest as written; the icons the build drew are
// the sizes the manifest says, the maskable ones keep their picture inside
// the safe circle, and every file the manifest and the page's head name is
// one the build lists (and so served and kept offline). Recordings the
// system opens with the installed page: the manifest's file handler is the
// page and the extension Open takes; files launched open with Open's checks
// and sentences, the one launched last, never an older one (launchQueue's
// consumer given stand-in launches of real files, as Chromium gives them).
// node install_test.mjs BUILD_DIR REPLAY_TOOL GOLDEN_DIR
import { strict as assert } from 'node:assert';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { PNG } from 'pngjs';

import { openPage, WAIT_FRAMES } from './browser.mjs';
import { goldenLinks, note } from './session_links.mjs';
import { MANIFEST } from '../../web/tools/serve.mjs';

const [buildDir, tool, goldenDir] = process.argv.slice(2);
const listed = JSON.parse(readFileSync(path.join(buildDir, MANIFEST), 'utf8'));
const manifest = JSON.parse(readFileSync(path.join(buildDir, 'manifest.webmanifest'), 'utf8'));
const BACKGROUND = '#20242a';

// The page's launch consumer, kept where the test can hand it launches.
function keepConsumer() {
  const set = LaunchQueue.prototype.setConsumer;
  LaunchQueue.prototype.setConsumer = function (consumer) {
    window.launchConsumer = consumer;
    return set.call(this, consumer);
  };
}

// One page for the checks in the browser.
let page;
before(async () => (page = await openPage(buildDir, '', { beforeLoad: keepConsumer })));
after(() => page?.close());

test('Chromium finds the page installable', { timeout: 300000 }, async () => {
  const cdp = await page.tab.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const read = await cdp.send('Page.getAppManifest');
  assert.deepEqual(read.errors, []);
  assert.match(read.url, /\/manifest\.webmanifest$/);
  const data = JSON.parse(read.data);
  assert.equal(data.name, 'Strandix');
  assert.equal(data.display, 'standalone');
  assert.equal(data.background_color, BACKGROUND);
  assert.equal(data.theme_color, BACKGROUND);
  for (const field of ['start_url', 'scope', 'id']) assert.equal(data[field], './', `${field}: relative`);
  // The page's head says the same.
  const head = await page.eval(`[...document.head.querySelectorAll('link[rel], meta[name]')]
    .map((e) => [e.getAttribute('rel') ?? e.getAttribute('name'), e.getAttribute('href') ?? e.getAttribute('content')])`);
  const named = Object.fromEntries(head);
  assert.equal(named['theme-color'], BACKGROUND);
  assert.equal(named['color-scheme'], 'dark');
  assert.equal(named.description, manifest.description);
  assert.ok(named.description.length >= 50, 'a description a search engine shows');
  for (const rel of ['icon', 'apple-touch-icon', 'manifest']) assert.ok(named[rel] in listed, `${rel}: ${named[rel]} not listed`);
  // The favicon arrives (no request for /favicon.ico, which is no file of the page).
  assert.equal(await page.eval(`fetch('${named.icon}').then((r) => r.status)`), 200);
});

// #rrggbb as [r, g, b].
const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

test('the icons, as the manifest names them', () => {
  const [br, bg, bb] = rgb(BACKGROUND);
  const purposes = new Set();
  for (const icon of manifest.icons) {
    assert.ok(icon.src in listed, `${icon.src} not listed`);
    const { width, height, data } = PNG.sync.read(readFileSync(path.join(buildDir, icon.src)));
    assert.equal(`${width}x${height}`, icon.sizes, icon.src);
    purposes.add(`${icon.purpose} ${icon.sizes}`);
    let red = 0, rope = 0, outsideSafe = 0, transparentCorner = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = (y * width + x) * 4;
        const [r, g, b, a] = data.subarray(i, i + 4);
        if (a === 255 && r > 180 && g < 80 && b < 80) ++red;
        if (a === 255 && r > 190 && g > 160 && b > 110 && b < 170) ++rope;
        const d = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) / width;
        if (d > 0.4 && (r !== br || g !== bg || b !== bb || a !== 255)) ++outsideSafe;
        if (a === 0) ++transparentCorner;
      }
    }
    assert.ok(red > width * width * 0.005, `${icon.src}: no red pins`);
    assert.ok(rope > width * width * 0.01, `${icon.src}: no rope`);
    if (icon.purpose === 'maskable') {
      assert.equal(outsideSafe, 0, `${icon.src}: the picture past the safe zone or the background not full`);
    } else {
      assert.equal(icon.purpose, 'any');
      assert.ok(transparentCorner > 0, `${icon.src}: no rounded corners`);
    }
  }
  assert.deepEqual([...purposes].sort(), ['any 192x192', 'any 512x512', 'maskable 192x192', 'maskable 512x512']);
});

test('files the system opens with the page', { timeout: 300000 }, async () => {
  const [handler, ...others] = manifest.file_handlers;
  assert.deepEqual(others, []);
  assert.equal(new URL(handler.action, 'http://h/p/').href, new URL(manifest.start_url, 'http://h/p/').href, 'the page handles them');
  assert.deepEqual(Object.values(handler.accept).flat(), ['.strx']);
  assert.equal(manifest.launch_handler.client_mode, 'focus-existing');

  assert.ok((await page.eval(`document.getElementById('session-file').accept`)).split(',').includes('.strx'), 'Open takes them');
  await page.waitFor('typeof window.launchConsumer === "function"');
  // Real files, as a launch hands them (FileSystemFileHandle), in the
  // page's private file system; a handle whose file comes `late` ms late.
  await page.eval(`(async () => {
    const root = await navigator.storage.getDirectory();
    window.launched = async (name, bytes, late = 0) => {
      const handle = await root.getFileHandle(name, { create: true });
      const writing = await handle.createWritable();
      await writing.write(Uint8Array.from(bytes));
      await writing.close();
      const getFile = () => new Promise((ok) => setTimeout(ok, late)).then(() => handle.getFile());
      window.launchConsumer({ targetURL: location.href, files: [late ? { kind: 'file', name, getFile } : handle] });
    };
  })()`);

  // A file that is no recording: Open's sentence, word for word.
  const bad = [...Buffer.from('STRX but not a recording')];
  await page.eval(`launched('bad.strx', ${JSON.stringify(bad)})`);
  await page.waitFor(`${note()}.startsWith('This file does not replay')`);
  const launchedSays = await page.eval(note());
  await page.eval(`{ document.getElementById('session-note').textContent = '';
    const d = new DataTransfer(); d.items.add(new File([Uint8Array.from(${JSON.stringify(bad)})], 'bad.strx'));
    const input = document.getElementById('session-file'); input.files = d.files; input.dispatchEvent(new Event('change')); }`);
  await page.waitFor(`${note()} !== ''`);
  assert.equal(await page.eval(note()), launchedSays);

  // Two launches, the first file slow to come: the second is the one
  // opened, its rope the recorded one at a kept frame.
  const golden = Object.fromEntries(goldenLinks(tool, goldenDir).map((g) => [g.name, g]));
  const kept = golden.still.hashes.find((h, i) => h.hash !== golden['end-drags'].hashes[i].hash);
  assert.equal(golden['end-drags'].hashes[golden.still.hashes.indexOf(kept)].frame, kept.frame);
  const recording = (name) => JSON.stringify([...readFileSync(path.join(goldenDir, `${name}.strx`))]);
  const asked = `document.getElementById('session-choice')?.textContent ?? ''`;
  await page.eval(`launched('end-drags.strx', ${recording('end-drags')}, 500)`);
  await page.eval(`launched('still.strx', ${recording('still')})`);
  await page.waitFor(`${asked}.startsWith('This file replays a session of ${golden.still.frames} frames')`);
  // Past the first file's coming: still the second's question.
  await page.eval('new Promise((ok) => setTimeout(() => ok(true), 1000))');
  await page.tab.click('#session-choice button + button');
  await page.holdAtFrame(kept.frame);
  await page.waitFor(`Module._webFrameCount() === ${kept.frame}`, { frames: kept.frame + WAIT_FRAMES });
  assert.equal(await page.stateHash(), kept.hash);
  assert.deepEqual(page.errors(), []);
});
