'use strict';
// The page's service worker: keeps one build's files (BUILD, FILES: written
// above this by the build) and serves them, so that the page opens without
// a network after one visit. Each page is served from one build's cache
// only: the one that gave it its index.html, remembered for it, so that a
// newer build taking over while a page is open never mixes its files into
// that page. A cache no open page uses is deleted when a worker activates
// and when a page has started.

// The worker's folder, which is its scope: the page's files are beside it.
const BASE = new URL('./', self.location.href).href;
// Cache names: this folder's, so that another copy of the page elsewhere on
// the same site keeps its own.
const CACHE = `${BUILD} ${BASE}`;
const CACHE_PREFIX = 'strandix-';
const CACHE_SUFFIX = ` ${BASE}`;
// Which build's cache each open page was served from (the page's client id
// -> cache name), kept where a newer worker reads it too.
const PAGES = `strandix pages ${BASE}`;
const pageKey = (id) => `${BASE}.page/${encodeURIComponent(id)}`;
// The digest a kept file was checked against, stored with it.
const DIGEST_HEADER = 'X-Strandix-SHA256';

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

// A file as the browser has it or the server sends it: the page's program
// files, asked for by their digest, from the browser's cache without a
// request (they are kept unasked); the others revalidated (a 304 when the
// page has just loaded them).
async function fetchFile(url, sha256) {
  try {
    const kept = await fetch(`${url}?v=${sha256}`, { cache: 'only-if-cached', mode: 'same-origin' });
    if (kept.ok) return kept;
  } catch {
    // Not in the browser's cache.
  }
  return fetch(url, { cache: 'no-cache' });
}

// Every file, checked against the build's digest: a server that has
// meanwhile changed to another build fails the install, which the browser
// tries again at the next visit. Files already kept (an install tried
// before) are not fetched again.
async function keepFiles() {
  const cache = await caches.open(CACHE);
  await Promise.all(Object.entries(FILES).map(async ([name, sha256]) => {
    const url = new URL(name, BASE).href;
    if (await cache.match(url)) return;
    const response = await fetchFile(url, sha256);
    if (!response.ok) throw new Error(`${name}: the server answered ${response.status}`);
    const bytes = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== sha256) {
      throw new Error(`${name} is not the file of this build`);
    }
    const headers = { [DIGEST_HEADER]: sha256 };
    const type = response.headers.get('Content-Type');
    if (type) headers['Content-Type'] = type;
    await cache.put(url, new Response(bytes, { headers }));
  }));
}

self.addEventListener('install', (event) => {
  // Active as soon as it is whole: pages already open keep their own build's
  // cache (below), the next page opened gets this one.
  event.waitUntil(keepFiles().then(() => self.skipWaiting()));
});

// Deletes this folder's caches that neither this worker nor any open page
// uses, and what is remembered of pages that are gone. Not while another
// worker installs: its cache is not in use yet.
async function prune() {
  if (self.registration.installing || self.registration.waiting) return;
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((c) => c.id));
  const pages = await caches.open(PAGES);
  const used = new Set([CACHE]);
  for (const request of await pages.keys()) {
    const id = decodeURIComponent(request.url.slice(pageKey('').length));
    if (open.has(id)) used.add(await (await pages.match(request)).text());
    else await pages.delete(request);
  }
  for (const name of await caches.keys()) {
    if (name.startsWith(CACHE_PREFIX) && name.endsWith(CACHE_SUFFIX) && !used.has(name)) await caches.delete(name);
  }
}

self.addEventListener('activate', (event) => event.waitUntil(prune()));

// A page that has started asks for the prune: the page it replaced (a
// reload's) is gone by then.
self.addEventListener('message', (event) => {
  if (event.data === 'prune') event.waitUntil(prune());
});

// The cache a page was served from, remembered here too while this worker
// runs.
const served = new Map();

async function remember(id, cacheName) {
  served.set(id, cacheName);
  await (await caches.open(PAGES)).put(pageKey(id), new Response(cacheName));
}

async function cacheOf(id) {
  if (!id) return CACHE;
  if (!served.has(id)) {
    const kept = await caches.match(pageKey(id), { cacheName: PAGES });
    served.set(id, kept ? await kept.text() : CACHE);
  }
  return served.get(id);
}

// A page (the full one or the embed form), for any query and fragment (a
// link's), from this build's cache.
async function page(event, name) {
  const kept = await caches.match(new URL(name, BASE).href, { cacheName: CACHE });
  if (!kept) return fetch(event.request);
  if (event.resultingClientId) event.waitUntil(remember(event.resultingClientId, CACHE));
  return kept;
}

// One of the page's files, from the cache that served the page asking; a
// request for another version of it (?v=SHA256) goes to the network.
async function file(event, name, version) {
  const kept = await caches.match(new URL(name, BASE).href, { cacheName: await cacheOf(event.clientId) });
  if (kept && (version === null || kept.headers.get(DIGEST_HEADER) === version)) return kept;
  return fetch(event.request);
}

// A recording shared to the installed page (the web app manifest's
// share_target: a POST of a form with the file as "recording"), kept here
// under a one-time key until the page asks for it: the page is sent to
// ?shared= and the address it is kept at, which answers once. Only the
// newest one is kept, only a .strx file, and of it no more than
// SHARED_BYTES: twice the largest recording, so that a larger file still
// reaches the page's reader, which says it is too large.
const SHARE_TARGET = 'share-target';
const SHARED = `strandix shared ${BASE}`;
const SHARED_BYTES = 2 * 1024 * 1024;
const NAME_HEADER = 'X-Strandix-Name';

async function receiveShare(request) {
  let file = null;
  try {
    file = (await request.formData()).get('recording');
  } catch {
    // Not a form: refused below.
  }
  const key = file instanceof File && /\.strx$/i.test(file.name) ? crypto.randomUUID() : 'refused';
  const kept = new URL(SHARE_TARGET, BASE);
  kept.searchParams.set('key', key);
  await caches.delete(SHARED);
  if (key !== 'refused') {
    const headers = { [NAME_HEADER]: encodeURIComponent(file.name), 'Content-Type': 'application/octet-stream' };
    await (await caches.open(SHARED)).put(kept.href, new Response(file.slice(0, SHARED_BYTES), { headers }));
  }
  return Response.redirect(`${BASE}?shared=${encodeURIComponent(kept.href.slice(BASE.length))}`, 303);
}

// The shared file, once; otherwise nothing, and why in SHARE_HEADER
// ("refused", "gone"): an error status would be an error in the console.
const SHARE_HEADER = 'X-Strandix-Shared';

async function handOverShare(request) {
  const nothing = (why) => new Response(null, { status: 204, headers: { [SHARE_HEADER]: why } });
  if (new URL(request.url).searchParams.get('key') === 'refused') return nothing('refused');
  const cache = await caches.open(SHARED);
  const kept = await cache.match(request.url);
  if (!kept) return nothing('gone');
  await cache.delete(request.url);
  return kept;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  const path = url.origin + url.pathname;
  if (!path.startsWith(BASE)) return;
  const name = path.slice(BASE.length);
  if (name === SHARE_TARGET) {
    if (request.method === 'POST') event.respondWith(receiveShare(request));
    else if (request.method === 'GET') event.respondWith(handOverShare(request));
    return;
  }
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    if (name === '' || name === 'index.html') event.respondWith(page(event, 'index.html'));
    else if (name === 'embed.html') event.respondWith(page(event, name));
    return;
  }
  if (Object.hasOwn(FILES, name)) event.respondWith(file(event, name, url.searchParams.get('v')));
});
