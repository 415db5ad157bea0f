// The offline worker as the build writes it: the cache named by the files'
// digest whatever the list's order, the worker's file list exactly the
// build's, and the worker itself versioned by the build (a new worker for
// any changed file, the same one when nothing changed).
import { strict as assert } from 'node:assert';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

import { cacheName, WORKER } from '../../web/tools/offline_worker.mjs';

const TOOL = fileURLToPath(new URL('../../web/tools/offline_worker.mjs', import.meta.url));
const TEMPLATE = fileURLToPath(new URL('../../web/page/offline_worker.js', import.meta.url));
const sha256 = (b) => createHash('sha256').update(b).digest('hex');

const LIST = {
  'index.html': { bytes: 10, sha256: 'a'.repeat(64) },
  'page.js': { bytes: 20, sha256: 'b'.repeat(64) },
  'strandix.wasm': { bytes: 30, sha256: 'c'.repeat(64) },
};

test('the cache is named by the files, not by their order or the worker', () => {
  const name = cacheName(LIST);
  assert.match(name, /^strandix-[0-9a-f]{16}$/);
  const reversed = Object.fromEntries(Object.entries(LIST).reverse());
  assert.equal(cacheName(reversed), name);
  assert.equal(cacheName({ ...LIST, [WORKER]: { bytes: 1, sha256: 'd'.repeat(64) } }), name);
  const changed = [
    // what differs from LIST
    ['a file\'s bytes', { ...LIST, 'page.js': { bytes: 21, sha256: 'b'.repeat(64) } }],
    ['a file\'s digest', { ...LIST, 'page.js': { bytes: 20, sha256: 'e'.repeat(64) } }],
    ['a file\'s name', { ...LIST, 'page.js': undefined, 'pages.js': LIST['page.js'] }],
    ['a file more', { ...LIST, 'icon.png': { bytes: 5, sha256: 'f'.repeat(64) } }],
  ];
  for (const [what, list] of changed) {
    const defined = Object.fromEntries(Object.entries(list).filter(([, v]) => v));
    assert.notEqual(cacheName(defined), name, what);
  }
});

// The worker's constants, as its code sees them.
function workerConstants(source) {
  const listeners = [];
  const context = vm.createContext({
    URL,
    self: { location: { href: 'http://127.0.0.1:8080/page/offline_worker.js' }, addEventListener: (type) => listeners.push(type) },
  });
  const constants = vm.runInContext(`${source};({ BUILD, FILES, CACHE })`, context);
  return { ...constants, listeners };
}

test('the build writes a worker for exactly its files, and lists it', (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'strandix-worker-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const listPath = join(dir, 'list.json');
  const write = (list) => {
    writeFileSync(listPath, JSON.stringify(list));
    execFileSync(process.execPath, [TOOL, dir, TEMPLATE, listPath]);
    return { source: readFileSync(join(dir, WORKER), 'utf8'), list: JSON.parse(readFileSync(listPath, 'utf8')) };
  };
  const first = write(LIST);
  const worker = readFileSync(join(dir, WORKER));
  assert.deepEqual(first.list, { ...LIST, [WORKER]: { bytes: worker.length, sha256: sha256(worker) } });
  const seen = workerConstants(first.source);
  assert.equal(seen.BUILD, cacheName(LIST));
  assert.equal(seen.CACHE, `${cacheName(LIST)} http://127.0.0.1:8080/page/`);
  assert.deepEqual({ ...seen.FILES }, Object.fromEntries(Object.entries(LIST).map(([n, f]) => [n, f.sha256])));
  assert.deepEqual(seen.listeners.sort(), ['activate', 'fetch', 'install', 'message']);

  // Written again from the list that names it: the same worker.
  assert.equal(write(first.list).source, first.source);
  // Another build: another worker.
  const other = write({ ...LIST, 'page.js': { bytes: 20, sha256: 'e'.repeat(64) } });
  assert.notEqual(other.source, first.source);
  assert.notEqual(workerConstants(other.source).BUILD, seen.BUILD);
});
