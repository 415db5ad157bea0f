// The page server: it serves the files its folder's page_files.json lists
// and nothing else, answers good and bad requests with their status, lets a
// browser keep what has not changed, sends byte ranges, gives a slow client
// 408, compresses each file once, and keeps serving after any of it, a run
// of random request lines included. node serve_test.mjs
import { strict as assert } from 'node:assert';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { syncBuiltinESMExports } from 'node:module';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import zlib, { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { MANIFEST, serve } from '../../web/tools/serve.mjs';

// Compressions the server makes, counted: it compresses when it starts and
// when a file changes, never while answering.
let compressions = 0;
for (const name of ['brotliCompress', 'gzip']) {
  const real = zlib[name];
  zlib[name] = (...args) => {
    ++compressions;
    return real(...args);
  };
}
syncBuiltinESMExports();

const WASM = Buffer.from(Array.from({ length: 20000 }, (_, i) => (i * 7) % 13));
const JS = Buffer.from('var x = 1;\n'.repeat(500));
const sha256 = (b) => createHash('sha256').update(b).digest('hex');

// A build folder: the page's files, listed; beside them what a build folder
// also holds (never the page's), a secret outside, and listed names that are
// links out of the folder or missing.
function fixture() {
  const top = mkdtempSync(join(tmpdir(), 'strandix-serve-'));
  const dir = join(top, 'site');
  mkdirSync(join(dir, 'sub'), { recursive: true });
  mkdirSync(join(dir, 'deps', 'lib'), { recursive: true });
  writeFileSync(join(dir, 'index.html'), '<!doctype html><title>t</title>');
  writeFileSync(join(dir, 'a.wasm'), WASM);
  writeFileSync(join(dir, 'a.js'), JS);
  writeFileSync(join(dir, 'a.data'), Buffer.from([1, 2, 3]));
  writeFileSync(join(dir, 'sub', 'b.js'), JS);
  for (const other of ['CMakeCache.txt', 'Makefile', 'deps/lib/libz.a', 'sub/index.html', 'b.js'])
    writeFileSync(join(dir, other), 'not the page');
  writeFileSync(join(top, 'secret.txt'), 'secret');
  symlinkSync(join(top, 'secret.txt'), join(dir, 'out.js'));
  const listed = ['index.html', 'a.js', 'a.wasm', 'a.data', 'sub/b.js', 'out.js', 'gone.js'];
  writeFileSync(join(dir, MANIFEST), JSON.stringify(Object.fromEntries(listed.map((n) => [n, {}]))));
  return { top, dir };
}

// One request as given, byte for byte: {status, reply}. The client's side of
// the connection stays open with `keepOpen` (the server sees no end of its
// input before it answers).
function raw(port, text, { keepOpen = false } = {}) {
  return new Promise((ok, fail) => {
    const socket = connect(port, '127.0.0.1', () => (keepOpen ? socket.write(text) : socket.end(text)));
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    socket.on('error', fail);
    socket.on('close', () => {
      const reply = Buffer.concat(chunks).toString('latin1');
      const m = /^HTTP\/1\.1 (\d{3})/.exec(reply);
      ok({ status: m ? Number(m[1]) : null, reply });
    });
  });
}

function get(port, path, { method = 'GET', headers = {} } = {}) {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers: { host: `127.0.0.1:${port}`, ...headers } });
    req.on('response', (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

test('page server', { timeout: 60000 }, async (t) => {
  const { top, dir } = fixture();
  const { server, url } = await serve(dir);
  const port = Number(new URL(url).port);
  t.after(() => {
    server.close();
    rmSync(top, { recursive: true, force: true });
  });
  // Each compressible listed file, in each of the two encodings.
  const compressedAtStart = compressions;
  assert.equal(compressedAtStart, 4 * 2);

  await t.test('status by request', async () => {
    const cases = [
      // path, method, extra headers, status
      ['/', 'GET', {}, 200],
      ['/index.html', 'HEAD', {}, 200],
      ['/a.data', 'GET', {}, 200],
      ['/a.js?v=1&x', 'GET', {}, 200],
      ['/%61.js', 'GET', {}, 200],
      ['/sub/b.js', 'GET', {}, 200],
      ['/sub%2Fb.js', 'GET', {}, 404],
      // The rest of a build folder, and what the manifest lists but is no file of the folder.
      ['/CMakeCache.txt', 'GET', {}, 404],
      ['/Makefile', 'GET', {}, 404],
      ['/deps/lib/libz.a', 'GET', {}, 404],
      ['/b.js', 'GET', {}, 404],
      ['/sub', 'GET', {}, 404],
      ['/sub/index.html', 'GET', {}, 404],
      [`/${MANIFEST}`, 'GET', {}, 404],
      ['/gone.js', 'GET', {}, 404],
      ['/out.js', 'GET', {}, 404],
      ['/../secret.txt', 'GET', {}, 404],
      ['/%2e%2e/secret.txt', 'GET', {}, 404],
      ['/sub/..%2f..%2fsecret.txt', 'GET', {}, 404],
      ['/./a.js', 'GET', {}, 404],
      ['/%2Fa.js', 'GET', {}, 404],
      // Empty segments, wherever they are.
      ['//a.js', 'GET', {}, 400],
      ['//x/a.js', 'GET', {}, 400],
      ['/a.js/', 'GET', {}, 400],
      ['/sub/', 'GET', {}, 400],
      ['/sub//index.html', 'GET', {}, 400],
      ['/sub//b.js', 'GET', {}, 400],
      ['/%', 'GET', {}, 400],
      ['/%zz', 'GET', {}, 400],
      ['/%E0%A4%A', 'GET', {}, 400],
      ['/a%00.js', 'GET', {}, 400],
      ['/index.html', 'POST', {}, 405],
      ['/index.html', 'DELETE', {}, 405],
      ['/index.html', 'PUT', {}, 405],
      ['/index.html', 'GET', { host: 'localhost:1' }, 200],
      ['/index.html', 'GET', { host: '[::1]' }, 200],
      ['/index.html', 'GET', { host: 'LOCALHOST' }, 200],
      ['/index.html', 'GET', { host: 'evil.example:8080' }, 403],
      ['/index.html', 'GET', { host: '127.0.0.1.evil.example' }, 403],
      ['/index.html', 'GET', { host: 'localhost.' }, 403],
      ['/index.html', 'GET', { host: 'user@127.0.0.1' }, 403],
    ];
    for (const [path, method, headers, status] of cases) {
      const r = await get(port, path, { method, headers });
      assert.equal(r.status, status, `${method} ${path} ${JSON.stringify(headers)}`);
      assert.ok(!/secret|not the page/.test(r.body), `${method} ${path} gave away what is not the page`);
      if (status === 405) assert.equal(r.headers.allow, 'GET, HEAD');
    }
  });

  await t.test('request targets and the Host header, as sent', async () => {
    const cases = [
      // request line, Host header line, status
      ['GET /index.html HTTP/1.0', '', 403],
      ['GET /index.html HTTP/1.1', 'Host: ', 403],
      ['GET http://127.0.0.1/index.html HTTP/1.1', 'Host: evil.example', 403],
      ['GET http://evil.example/ HTTP/1.1', 'Host: 127.0.0.1', 403],
      ['GET http://evil.example/a.js HTTP/1.1', 'Host: localhost', 403],
      ['GET http://127.0.0.1.evil.example/ HTTP/1.1', 'Host: 127.0.0.1', 403],
      ['GET http://127.0.0.1@evil.example/ HTTP/1.1', 'Host: 127.0.0.1', 403],
      ['GET http://127.0.0.1:8080/a.js HTTP/1.1', 'Host: 127.0.0.1', 200],
      ['GET http://LOCALHOST HTTP/1.1', 'Host: 127.0.0.1', 200],
      ['GET http://127.0.0.1//x/a.js HTTP/1.1', 'Host: 127.0.0.1', 400],
      ['GET https://127.0.0.1/a.js HTTP/1.1', 'Host: 127.0.0.1', 400],
      ['GET * HTTP/1.1', 'Host: 127.0.0.1', 400],
    ];
    for (const [line, host, status] of cases) {
      const r = await raw(port, `${line}\r\n${host ? host + '\r\n' : ''}Connection: close\r\n\r\n`, { keepOpen: true });
      assert.equal(r.status, status, `${line} / ${host}`);
      if (status !== 200) assert.ok(!r.reply.includes('<title>'), `${line} / ${host} got the page`);
    }
  });

  await t.test('HEAD has the headers and no body', async () => {
    const r = await get(port, '/a.wasm', { method: 'HEAD' });
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-length'], String(WASM.length));
    assert.equal(r.body.length, 0);
  });

  await t.test('types, and code compressed when accepted', async () => {
    const cases = [
      // file, Accept-Encoding, encoding answered, type, content
      ['/a.wasm', undefined, undefined, 'application/wasm', WASM],
      ['/a.wasm', 'gzip, deflate', 'gzip', 'application/wasm', WASM],
      ['/a.wasm', 'gzip, deflate, br', 'br', 'application/wasm', WASM],
      ['/a.wasm', 'br;q=0, gzip;q=0.5', 'gzip', 'application/wasm', WASM],
      ['/a.wasm', 'identity', undefined, 'application/wasm', WASM],
      ['/a.js', 'gzip', 'gzip', 'text/javascript; charset=utf-8', JS],
      ['/a.data', 'gzip, br', undefined, 'application/octet-stream', Buffer.from([1, 2, 3])],
    ];
    const decode = { gzip: gunzipSync, br: brotliDecompressSync };
    for (const [path, accept, encoding, type, content] of cases) {
      const r = await get(port, path, { headers: accept ? { 'accept-encoding': accept } : {} });
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-encoding'], encoding, `${path} with ${accept}`);
      assert.equal(r.headers['content-type'], type);
      assert.equal(r.headers['content-length'], String(r.body.length));
      const body = encoding ? decode[encoding](r.body) : r.body;
      assert.ok(body.equals(content), `${path} with ${accept}: content differs`);
      if (encoding) assert.ok(r.body.length < content.length / 4, `${path} barely compressed`);
      if (path !== '/a.data') assert.equal(r.headers.vary, 'Accept-Encoding');
    }
  });

  await t.test('a second visit downloads nothing unchanged; a changed file comes anew', async () => {
    const first = {};
    for (const accept of ['br', 'gzip', 'identity']) {
      const r = await get(port, '/a.wasm', { headers: { 'accept-encoding': accept } });
      assert.equal(r.headers['cache-control'], 'no-cache');
      assert.match(r.headers.etag, /^"[^"]+"$/);
      assert.ok(r.headers['last-modified']);
      first[accept] = r.headers;
    }
    assert.equal(new Set(Object.values(first).map((h) => h.etag)).size, 3, 'one tag for every encoding');
    const cases = [
      // Accept-Encoding, conditional headers, status
      ['br', { 'if-none-match': first.br.etag }, 304],
      ['br', { 'if-none-match': `W/${first.br.etag}` }, 304],
      ['br', { 'if-none-match': `"other", ${first.br.etag}` }, 304],
      ['br', { 'if-none-match': '*' }, 304],
      ['identity', { 'if-none-match': first.identity.etag }, 304],
      ['br', { 'if-none-match': first.gzip.etag }, 200],
      ['br', { 'if-none-match': '"other"' }, 200],
      ['br', { 'if-modified-since': first.br['last-modified'] }, 304],
      ['br', { 'if-modified-since': new Date(0).toUTCString() }, 200],
      // If-None-Match decides when both are given.
      ['br', { 'if-none-match': '"other"', 'if-modified-since': first.br['last-modified'] }, 200],
    ];
    for (const [accept, headers, status] of cases) {
      const r = await get(port, '/a.wasm', { headers: { 'accept-encoding': accept, ...headers } });
      assert.equal(r.status, status, `${accept} ${JSON.stringify(headers)}`);
      if (status === 304) {
        assert.equal(r.body.length, 0);
        assert.equal(r.headers.etag, first[accept].etag);
        assert.equal(r.headers['cache-control'], 'no-cache');
      }
    }
    // Asked for by its digest, a file is kept without asking again; by another, it is not.
    const kept = await get(port, `/a.wasm?v=${sha256(WASM)}`);
    assert.match(kept.headers['cache-control'], /max-age=31536000.*immutable/);
    const stale = await get(port, `/a.wasm?v=${sha256(JS)}`);
    assert.equal(stale.headers['cache-control'], 'no-cache');

    const rebuilt = Buffer.concat([WASM, WASM]);
    writeFileSync(join(dir, 'a.wasm'), rebuilt);
    utimesSync(join(dir, 'a.wasm'), new Date(), new Date(Date.now() + 5000));
    const again = await Promise.all([1, 2, 3].map(() =>
      get(port, '/a.wasm', { headers: { 'accept-encoding': 'br', 'if-none-match': first.br.etag } })));
    for (const r of again) {
      assert.equal(r.status, 200);
      assert.notEqual(r.headers.etag, first.br.etag);
      assert.ok(brotliDecompressSync(r.body).equals(rebuilt));
    }
    assert.equal(compressions, compressedAtStart + 2, 'the changed file compressed once, in both encodings');
  });

  await t.test('byte ranges of the file as it is', async () => {
    const size = (await get(port, '/a.wasm', { method: 'HEAD' })).headers['content-length'];
    const body = (await get(port, '/a.wasm')).body;
    const { etag } = (await get(port, '/a.wasm')).headers;
    const n = Number(size);
    const cases = [
      // Range, If-Range, status, first byte, last byte (of a 206)
      ['bytes=0-99', undefined, 206, 0, 99],
      ['bytes=100-100', undefined, 206, 100, 100],
      [`bytes=${n - 10}-`, undefined, 206, n - 10, n - 1],
      ['bytes=-5', undefined, 206, n - 5, n - 1],
      [`bytes=-${n + 5}`, undefined, 206, 0, n - 1],
      ['bytes=0-99999999', undefined, 206, 0, n - 1],
      ['bytes=0-99', etag, 206, 0, 99],
      ['bytes=0-99', '"stale"', 200],
      [`bytes=${n}-`, undefined, 416],
      ['bytes=-0', undefined, 416],
      ['bytes=0-1,5-6', undefined, 200],
      ['bytes=5-1', undefined, 200],
      ['items=0-5', undefined, 200],
      ['bytes=x-y', undefined, 200],
    ];
    for (const [range, ifRange, status, from, to] of cases) {
      const headers = { range, 'accept-encoding': 'br, gzip' };
      if (ifRange) headers['if-range'] = ifRange;
      const r = await get(port, '/a.wasm', { headers });
      assert.equal(r.status, status, `${range} if-range ${ifRange}`);
      assert.equal(r.headers['content-encoding'], undefined, `${range}: a range of a compressed body`);
      if (status === 206) {
        assert.equal(r.headers['content-range'], `bytes ${from}-${to}/${n}`);
        assert.ok(r.body.equals(body.subarray(from, to + 1)), `${range}: wrong bytes`);
      } else if (status === 416) {
        assert.equal(r.headers['content-range'], `bytes */${n}`);
      } else {
        assert.ok(r.body.equals(body), `${range}: not the whole file`);
      }
    }
    assert.equal((await get(port, '/a.wasm')).headers['accept-ranges'], 'bytes');
  });

  await t.test('random request lines: an answer or a closed connection, and it serves on', async () => {
    // A fixed seed: a failure repeats.
    let seed = 12345;
    const random = (n) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    const alphabet = ['%', '/', '//', '.', '..', '?', '#', '\\', ':', '@', ' ', '\t', '\0', 'é', '%00', '%2f', '%zz', '%c0%af', 'a', 'index.html', 'a.js', 'http://', 'evil.example', '\r', '\n', '*', '~'];
    const methods = ['GET', 'HEAD', 'POST', 'OPTIONS', 'CONNECT', 'G\0T', '', 'get'];
    for (let i = 0; i < 300; ++i) {
      let target = '';
      for (let k = random(12); k >= 0; --k) target += alphabet[random(alphabet.length)];
      const line = `${methods[random(methods.length)]} ${random(3) ? '/' : ''}${target} HTTP/1.${random(2)}`;
      const r = await raw(port, `${line}\r\nHost: 127.0.0.1\r\n\r\n`);
      if (r.status !== null) assert.ok([200, 304, 400, 403, 404, 405].includes(r.status), `${JSON.stringify(line)}: ${r.status}`);
      if (r.status === 200) assert.ok(!/secret|not the page/.test(r.reply), `${JSON.stringify(line)} gave away what is not the page`);
    }
    assert.equal((await get(port, '/index.html')).status, 200);
    assert.equal(compressions, compressedAtStart + 2, 'compressed while answering');
  });
});

test('a client too slow to send its request gets 408', { timeout: 20000 }, async (t) => {
  const { top, dir } = fixture();
  const { server, url } = await serve(dir, 0, { slowClientMs: 400 });
  t.after(() => {
    server.close();
    rmSync(top, { recursive: true, force: true });
  });
  const port = Number(new URL(url).port);
  const r = await raw(port, 'GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n', { keepOpen: true });
  assert.equal(r.status, 408, r.reply);
});

test('a folder that is no built page is not served', async (t) => {
  const { top, dir } = fixture();
  t.after(() => rmSync(top, { recursive: true, force: true }));
  const cases = [
    // manifest content (null: none), message
    [null, /has no page_files\.json/],
    [{ '../secret.txt': {}, 'index.html': {} }, /not plain file names: \.\.\/secret\.txt/],
    [{ 'sub/../../secret.txt': {}, 'index.html': {} }, /not plain file names/],
    [{ '/etc/passwd': {}, 'index.html': {} }, /not plain file names/],
    [{ 'sub//b.js': {}, 'index.html': {} }, /not plain file names/],
    [{ '.hidden': {}, 'index.html': {} }, /not plain file names/],
    [{ 'a.js': {} }, /no index\.html/],
  ];
  for (const [manifest, message] of cases) {
    rmSync(join(dir, MANIFEST), { force: true });
    if (manifest) writeFileSync(join(dir, MANIFEST), JSON.stringify(manifest));
    await assert.rejects(serve(dir), message);
  }
});

test('the offline worker, the page and the web app manifest', async (t) => {
  const top = mkdtempSync(join(tmpdir(), 'strandix-serve-'));
  t.after(() => rmSync(top, { recursive: true, force: true }));
  const files = {
    'index.html': '<!doctype html><title>t</title>',
    'offline_worker.js': 'self.addEventListener("fetch", () => {});\n'.repeat(20),
    'manifest.webmanifest': JSON.stringify({ name: 'Strandix', icons: [] }, null, 2).repeat(10),
    'a.js': JS,
  };
  for (const [name, body] of Object.entries(files)) writeFileSync(join(top, name), body);
  writeFileSync(join(top, MANIFEST), JSON.stringify(Object.fromEntries(Object.keys(files).map((n) => [n, {}]))));
  const { server, url } = await serve(top);
  t.after(() => server.close());
  const port = Number(new URL(url).port);
  const cases = [
    // file, type, Cache-Control when asked for by its digest
    ['offline_worker.js', 'text/javascript; charset=utf-8', /^no-cache$/],
    ['index.html', 'text/html; charset=utf-8', /^no-cache$/],
    ['manifest.webmanifest', 'application/manifest+json', /immutable/],
    ['a.js', 'text/javascript; charset=utf-8', /immutable/],
  ];
  for (const [name, type, kept] of cases) {
    const r = await get(port, `/${name}?v=${sha256(Buffer.from(files[name]))}`, { headers: { 'accept-encoding': 'br' } });
    assert.equal(r.status, 200, name);
    assert.equal(r.headers['content-type'], type, name);
    assert.match(r.headers['cache-control'], kept, name);
    assert.equal(r.headers['content-encoding'], 'br', `${name} not compressed`);
    assert.equal(brotliDecompressSync(r.body).toString(), String(files[name]));
    // Its scope is its own folder, the page's: nothing wider is allowed.
    assert.equal(r.headers['service-worker-allowed'], undefined);
  }
});
