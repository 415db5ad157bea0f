// Serves the page of a browser build on 127.0.0.1, and nothing else: the
// files named in the folder's page_files.json (which the build writes), the
// page at "/". GET and HEAD only; requests only for a loopback host name, in
// the Host header and in an absolute request target (a page elsewhere cannot
// reach it through DNS rebinding); validators and 304s so that a second visit
// downloads no unchanged file; single byte ranges; 408 for a client too slow
// to send its request. Every file is read, hashed and compressed when the
// server starts, and again only when the build changes it, off the request
// path. A bad request gets its status; the server goes on.
// node serve.mjs DIR [PORT]: PORT 0 picks a free one. Prints the address.
import { createHash } from 'node:crypto';
import { readFile, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, sep } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, constants, gzip } from 'node:zlib';

import { WORKER } from './offline_worker.mjs';

// The build's list of the page's files: name -> { bytes, sha256 }.
export const MANIFEST = 'page_files.json';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Worth compressing: text and the program's code. The floor image is
// compressed already.
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.json', '.wasm', '.webmanifest']);

// Best first. Asynchronous: zlib's threads compress, the server answers on.
// Each file is compressed once, so at brotli's best: 8 % less of the page
// than quality 9, for about a second when the server starts.
const ENCODINGS = {
  br: promisify((body, done) => brotliCompress(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }, done)),
  gzip: promisify((body, done) => gzip(body, { level: 9 }, done)),
};

// The page's files have fixed names and may change with every build: a
// browser asks again (a 304 when unchanged). A request naming the file's
// digest (?v=SHA256, as the page asks for the program's files) can only ever
// get these bytes, so the browser keeps them without asking.
const REVALIDATE = 'no-cache';
const IMMUTABLE = 'public, max-age=31536000, immutable';
// The files that name the others' versions, the pages (the full one and the
// embed form) and their offline worker (whose scope is its folder, the
// page's: it needs no Service-Worker-Allowed), are asked again whatever the
// request names: a browser kept a stale one for a year otherwise.
const ALWAYS_REVALIDATED = new Set(['index.html', 'embed.html', WORKER]);

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]']);

// A file name the manifest may list, in a folder of the page's or not:
// nothing hidden, no way up.
const PLAIN_NAME = /^[A-Za-z0-9_][A-Za-z0-9_.-]*(\/[A-Za-z0-9_][A-Za-z0-9_.-]*)*$/;

// The host name of a Host header or authority, without its port; null if
// malformed.
function hostName(header) {
  if (typeof header !== 'string') return null;
  const m = /^(\[[0-9a-fA-F:.]+\]|[^:[\]@/]+)(?::(\d{1,5}))?$/.exec(header);
  return m ? m[1].toLowerCase() : null;
}

// The encoding to answer with, given Accept-Encoding: the best one offered
// with a non-zero quality.
export function pickEncoding(header) {
  if (typeof header !== 'string') return null;
  const accepted = new Map();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    let q = 1;
    for (const p of params) {
      const [k, v] = p.trim().split('=');
      if (k === 'q') q = Number(v);
    }
    if (name) accepted.set(name, Number.isFinite(q) ? q : 0);
  }
  for (const name of Object.keys(ENCODINGS)) {
    const q = accepted.get(name) ?? accepted.get('*') ?? 0;
    if (q > 0) return name;
  }
  return null;
}

// The one byte range of a Range header over a body of `size` bytes:
// {start, end} (end inclusive), 'unsatisfiable', or null when the header is
// to be ignored (absent, malformed, another unit, several ranges: the whole
// body is sent).
export function byteRange(header, size) {
  if (typeof header !== 'string') return null;
  const m = /^bytes=\s*(\d*)-(\d*)\s*$/i.exec(header);
  if (!m || (m[1] === '' && m[2] === '')) return null;
  if (m[1] === '') {
    const suffix = Number(m[2]);
    if (suffix === 0) return 'unsatisfiable';
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(m[1]);
  if (m[2] !== '' && Number(m[2]) < start) return null;
  if (start >= size) return 'unsatisfiable';
  const end = m[2] === '' ? size - 1 : Number(m[2]);
  return { start, end: Math.min(end, size - 1) };
}

// If-None-Match against an entity tag, compared weakly as a GET must.
function noneMatch(header, etag) {
  if (typeof header !== 'string') return false;
  const bare = (t) => t.trim().replace(/^W\//, '');
  return header.split(',').some((t) => t.trim() === '*' || bare(t) === bare(etag));
}

// The file name a request target asks for, or a status: 400 for a malformed
// or unusable target, 403 for another host. Empty path segments are refused
// wherever they are; "/" is the page.
export function requestedName(target, host) {
  let path = target;
  if (!target.startsWith('/')) {
    // Absolute form: its authority, not the Host header, names the site.
    const m = /^http:\/\/([^/?#]*)(\/[^?#]*)?(\?[^#]*)?$/i.exec(target);
    if (!m) return 400;
    if (!LOOPBACK_HOSTS.has(hostName(m[1]))) return 403;
    path = (m[2] ?? '/') + (m[3] ?? '');
  }
  if (!LOOPBACK_HOSTS.has(hostName(host))) return 403;
  const query = path.indexOf('?');
  const search = query < 0 ? '' : path.slice(query + 1);
  if (query >= 0) path = path.slice(0, query);
  if (path === '/') return { name: 'index.html', search };
  const segments = path.slice(1).split('/');
  if (segments.includes('')) return 400;
  let decoded;
  try {
    decoded = segments.map(decodeURIComponent);
  } catch {
    return 400;
  }
  if (decoded.some((segment) => segment.includes('\0'))) return 400;
  // An encoded slash is part of a name, and no name of the page's has one.
  if (decoded.some((segment) => segment.includes('/'))) return 404;
  return { name: decoded.join('/'), search };
}

// One file, ready to send: the body in each encoding with its entity tag;
// null when there is no such file in the folder.
async function prepare(root, name) {
  try {
    return await prepareFile(root, name);
  } catch {
    return null;
  }
}

async function prepareFile(root, name) {
  const file = await realpath(join(root, name));
  // A listed name that is a link out of the folder is not the page's.
  if (!file.startsWith(root + sep)) return null;
  const info = await stat(file);
  if (!info.isFile()) return null;
  const body = await readFile(file);
  const sha256 = createHash('sha256').update(body).digest('hex');
  const tag = Buffer.from(sha256.slice(0, 32), 'hex').toString('base64url');
  const ext = extname(name);
  const variants = { identity: { body, etag: `"${tag}"` } };
  if (COMPRESSED.has(ext)) {
    for (const [encoding, compress] of Object.entries(ENCODINGS)) {
      const packed = await compress(body);
      if (packed.length < body.length) variants[encoding] = { body: packed, etag: `"${tag}-${encoding}"` };
    }
  }
  return {
    version: versionOf(info),
    type: TYPES[ext] ?? 'application/octet-stream',
    compressible: COMPRESSED.has(ext),
    lastModified: info.mtime.toUTCString(),
    sha256,
    variants,
  };
}

const versionOf = (info) => `${info.ino} ${info.size} ${info.mtimeMs}`;

// The page's files as the build last wrote them. Each lookup checks the file
// (one stat) and prepares it anew only when the build has changed it.
async function openSite(dir) {
  const root = await realpath(dir);
  const manifestPath = join(root, MANIFEST);
  let manifest = null; // { version, files: Map name -> Promise of entry }
  let pending = null; // { version, promise }: read once, whoever asks meanwhile

  async function loadManifest() {
    let info;
    try {
      info = await stat(manifestPath);
    } catch {
      throw new Error(`${dir} has no ${MANIFEST}: it is not a built page (scripts/web builds one).`);
    }
    const version = versionOf(info);
    if (manifest?.version === version) return manifest;
    if (pending?.version !== version) pending = { version, promise: readManifest(version) };
    const { promise } = pending;
    try {
      manifest = await promise;
    } finally {
      if (pending?.promise === promise) pending = null;
    }
    return manifest;
  }

  async function readManifest(version) {
    const listed = Object.keys(JSON.parse(await readFile(manifestPath, 'utf8')));
    const bad = listed.filter((name) => !PLAIN_NAME.test(name));
    if (bad.length || !listed.includes('index.html')) {
      throw new Error(`${manifestPath}: ${bad.length ? `not plain file names: ${bad.join(', ')}` : 'no index.html'}`);
    }
    const files = new Map(listed.map((name) => [name, prepare(root, name)]));
    await Promise.all(files.values());
    return { version, files };
  }

  async function lookup(name) {
    const { files } = await loadManifest();
    if (!files.has(name)) return null;
    const prepared = files.get(name);
    let entry = await prepared;
    let info = null;
    try {
      info = await stat(join(root, name));
    } catch {
      // Gone since: nothing to serve.
    }
    if (!info) return null;
    if (!entry || entry.version !== versionOf(info)) {
      // Rebuilt (or come back) since: prepared once, whoever asks first.
      if (files.get(name) === prepared) files.set(name, prepare(root, name));
      entry = await files.get(name);
    }
    return entry;
  }

  await loadManifest();
  return { lookup };
}

// serve(dir, port, { slowClientMs }): resolves with {server, url}.
export async function serve(dir, port = 0, { slowClientMs = 10000 } = {}) {
  const site = await openSite(dir);
  const server = createServer({
    headersTimeout: slowClientMs,
    requestTimeout: 2 * slowClientMs,
    connectionsCheckingInterval: Math.min(1000, slowClientMs / 4),
  }, async (req, res) => {
    const end = (status, headers = {}) => {
      res.writeHead(status, { 'Content-Length': 0, ...headers });
      res.end();
    };
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') return end(405, { Allow: 'GET, HEAD' });
      const asked = requestedName(req.url, req.headers.host);
      if (typeof asked === 'number') return end(asked);
      const entry = await site.lookup(asked.name);
      if (!entry) return end(404);

      // Byte ranges are of the file as it is, never of a compressed body.
      const range = req.method === 'GET' && req.headers.range !== undefined;
      const encoding = range ? null : pickEncoding(req.headers['accept-encoding']);
      const variant = entry.variants[encoding] ?? entry.variants.identity;
      const version = new URLSearchParams(asked.search).get('v');
      const headers = {
        'Content-Type': entry.type,
        'Cache-Control': version === entry.sha256 && !ALWAYS_REVALIDATED.has(asked.name) ? IMMUTABLE : REVALIDATE,
        ETag: variant.etag,
        'Last-Modified': entry.lastModified,
        'Accept-Ranges': 'bytes',
        'X-Content-Type-Options': 'nosniff',
      };
      if (entry.compressible) headers.Vary = 'Accept-Encoding';
      if (variant !== entry.variants.identity) headers['Content-Encoding'] = encoding;

      const inm = req.headers['if-none-match'];
      const ims = Date.parse(req.headers['if-modified-since'] ?? '');
      if (inm !== undefined ? noneMatch(inm, variant.etag) : ims >= Date.parse(entry.lastModified)) {
        res.writeHead(304, headers);
        return res.end();
      }

      let body = variant.body;
      let status = 200;
      const ifRange = req.headers['if-range'];
      if (range && (ifRange === undefined || ifRange === variant.etag)) {
        const r = byteRange(req.headers.range, body.length);
        if (r === 'unsatisfiable') return end(416, { 'Content-Range': `bytes */${body.length}` });
        if (r) {
          status = 206;
          headers['Content-Range'] = `bytes ${r.start}-${r.end}/${body.length}`;
          body = body.subarray(r.start, r.end + 1);
        }
      }
      headers['Content-Length'] = body.length;
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      console.error(e);
      if (!res.headersSent) end(500);
      else res.destroy();
    }
  });
  // A malformed request: its status, then the connection closes; the server
  // goes on. A client that has not sent its request in time gets 408.
  server.on('clientError', (err, socket) => {
    const status = err.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? '408 Request Timeout'
      : err.code === 'HPE_HEADER_OVERFLOW' ? '431 Request Header Fields Too Large' : '400 Bad Request';
    if (socket.writable) socket.end(`HTTP/1.1 ${status}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    else socket.destroy();
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  try {
    const { url } = await serve(process.argv[2] ?? '.', Number(process.argv[3] ?? 8080));
    console.log(`Serving the page in ${process.argv[2]} at ${url} (Ctrl-C stops)`);
  } catch (e) {
    console.error(e.message);
    process.exit(1);
  }
}
