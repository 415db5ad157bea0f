// Writes the page's service worker into the build folder and lists it with
// the page's other files. The worker keeps exactly the files the list names
// (all but itself: the browser keeps a worker's script) in a cache named by
// a digest of their names, sizes and SHA-256, which is written into the
// worker: a build that changes any file is a new worker, which the browser
// installs as a whole.
// node offline_worker.mjs DIR TEMPLATE LIST: LIST is the build's list of
// files (page_files.json's contents, in DIR, under any name), TEMPLATE the
// worker's code (web/page/offline_worker.js); writes DIR/offline_worker.js
// and adds it to LIST.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// The worker's file name, beside index.html: its folder is its scope.
export const WORKER = 'offline_worker.js';

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The files the worker keeps: every listed one but itself, each name with
// its SHA-256, sorted by name.
export function workerFiles(list) {
  return Object.fromEntries(
    Object.keys(list)
      .filter((name) => name !== WORKER)
      .sort()
      .map((name) => [name, list[name].sha256]),
  );
}

// The cache of a build's files: named by a digest over each kept file's
// name, size and SHA-256, in name order (the list's own order does not
// matter).
export function cacheName(list) {
  const kept = Object.keys(workerFiles(list));
  const lines = kept.map((name) => `${name} ${list[name].bytes} ${list[name].sha256}\n`).join('');
  return `strandix-${sha256(lines).slice(0, 16)}`;
}

// The worker's source: the build's cache name and files, then its code.
export function workerSource(list, code) {
  return `'use strict';\n// Written by the build (web/tools/offline_worker.mjs).\n` +
    `const BUILD = ${JSON.stringify(cacheName(list))};\n` +
    `const FILES = ${JSON.stringify(workerFiles(list), null, 1)};\n` +
    code.replace(/^'use strict';\n/, '');
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, template, listPath] = process.argv.slice(2);
  const list = JSON.parse(readFileSync(listPath, 'utf8'));
  const source = workerSource(list, readFileSync(template, 'utf8'));
  writeFileSync(join(dir, WORKER), source);
  const bytes = readFileSync(join(dir, WORKER));
  list[WORKER] = { bytes: bytes.length, sha256: sha256(bytes) };
  writeFileSync(listPath, JSON.stringify(list, null, 2) + '\n');
}
