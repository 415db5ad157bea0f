// The page server: what it answers to good and bad requests, and that it
// keeps serving after any of them, a short run of random request lines
// included. node serve_test.mjs
import { strict as assert } from 'node:assert';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';

const WASM = Buffer.alloc(20000, 7);
const JS = Buffer.from('var x = 1;\n'.repeat(500));

// A folder with the page's kinds of file, a subfolder, a secret beside it and
// symlinks pointing in and out.
function fixture() {
  const top = mkdtempSync(join(tmpdir(), 'strandix-serve-'));
  const dir = join(top, 'site');
  mkdirSync(join(dir, 'sub'), { recursive: true });
  writeFileSync(join(dir, 'index.html'), '<!doctype html><title>t</title>');
  writeFileSync(join(dir, 'a.wasm'), WASM);
  writeFileSync(join(dir, 'a.js'), JS);
  writeFileSync(join(dir, 'a.data'), Buffer.from([1, 2, 3]));
  writeFileSync(join(dir, 'sub', 'index.html'), 'sub page');
  writeFileSync(join(top, 'secret.txt'), 'secret');
  symlinkSync(join(top, 'secret.txt'), join(dir, 'out.txt'));
  symlinkSync(top, join(dir, 'up'));
  symlinkSync(join(dir, 'a.js'), join(dir, 'in.js'));
  return { top, dir };
}

// One request as given, byte for byte: {status, headers, body}.
function raw(port, text) {
  return new Promise((ok, fail) => {
    const socket = connect(port, '127.0.0.1', () => socket.end(text));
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

test('page server', async (t) => {
  const { top, dir } = fixture();
  const { server, url } = await serve(dir);
  const port = Number(new URL(url).port);
  t.after(() => {
    server.close();
    rmSync(top, { recursive: true, force: true });
  });

  await t.test('status by request', async () => {
    const cases = [
      // path, method, extra headers, status
      ['/', 'GET', {}, 200],
      ['/index.html', 'HEAD', {}, 200],
      ['/a.data', 'GET', {}, 200],
      ['/in.js', 'GET', {}, 200],
      ['/sub/', 'GET', {}, 200],
      ['/missing.js', 'GET', {}, 404],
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
      ['/out.txt', 'GET', {}, 404],
      ['/up/secret.txt', 'GET', {}, 404],
      ['/../secret.txt', 'GET', {}, 404],
      ['/%2e%2e/secret.txt', 'GET', {}, 404],
      ['/sub/..%2f..%2fsecret.txt', 'GET', {}, 404],
    ];
    for (const [path, method, headers, status] of cases) {
      const r = await get(port, path, { method, headers });
      assert.equal(r.status, status, `${method} ${path} ${JSON.stringify(headers)}`);
      assert.ok(!r.body.includes('secret'), `${method} ${path} gave the secret away`);
      if (status === 405) assert.equal(r.headers.allow, 'GET, HEAD');
    }
  });

  await t.test('the Host header is required and must be loopback', async () => {
    const none = await raw(port, 'GET /index.html HTTP/1.0\r\n\r\n');
    assert.equal(none.status, 403);
    const empty = await raw(port, 'GET /index.html HTTP/1.1\r\nHost: \r\n\r\n');
    assert.equal(empty.status, 403);
    const absolute = await raw(port, 'GET http://127.0.0.1/index.html HTTP/1.1\r\nHost: evil.example\r\n\r\n');
    assert.equal(absolute.status, 403);
  });

  await t.test('a folder without its slash redirects, keeping the query', async () => {
    const r = await get(port, '/sub?frames=5');
    assert.equal(r.status, 301);
    assert.equal(r.headers.location, '/sub/?frames=5');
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

  await t.test('random request lines: an answer or a closed connection, and it serves on', async () => {
    // A fixed seed: a failure repeats.
    let seed = 12345;
    const random = (n) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    const alphabet = ['%', '/', '.', '..', '?', '#', '\\', ':', '@', ' ', '\t', '\0', 'é', '%00', '%2f', '%zz', '%c0%af', 'a', 'index.html', '\r', '\n', '*', '~'];
    const methods = ['GET', 'HEAD', 'POST', 'OPTIONS', 'CONNECT', 'G\0T', '', 'get'];
    for (let i = 0; i < 300; ++i) {
      let target = '';
      for (let k = random(12); k >= 0; --k) target += alphabet[random(alphabet.length)];
      const line = `${methods[random(methods.length)]} ${random(3) ? '/' : ''}${target} HTTP/1.${random(2)}`;
      const r = await raw(port, `${line}\r\nHost: 127.0.0.1\r\n\r\n`);
      if (r.status !== null) assert.ok([200, 301, 400, 403, 404, 405].includes(r.status), `${JSON.stringify(line)}: ${r.status}`);
      if (r.status === 200) assert.ok(!r.reply.includes('secret'), `${JSON.stringify(line)} gave the secret away`);
    }
    const after = await get(port, '/index.html');
    assert.equal(after.status, 200);
  });
});
