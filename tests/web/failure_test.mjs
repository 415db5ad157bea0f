// What a visitor sees when the page cannot run, in words on the page and
// never Emscripten's own abort text: no WebGL, no WebAssembly or no SIMD in it, a file that
// fails to download or arrives damaged (named, with advice that fits, said
// once, no uncaught error), the page opened from a file, the program stopping
// while it runs. A floor image that did not arrive whole gives the plain
// floor, and the page names it. Also the progress while the files come, and
// the page working from a subfolder of the site.
// node failure_test.mjs BUILD_WEB_DIR
import { strict as assert } from 'node:assert';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { after, test } from 'node:test';

import { startBrowser } from './browser.mjs';
import { pixel } from './probes.mjs';

const buildDir = resolve(process.argv[2]);
// Every file of the page, as the build lists them; the program's three are
// the ones it downloads with a progress bar.
const FILES = Object.keys(JSON.parse(readFileSync(join(buildDir, 'page_files.json'), 'utf8')));
const PROGRAM = ['strandix.js', 'strandix.wasm', 'tex_tile.png'];

// Any static host: the files of a folder, a folder's index.html at its
// address with the slash, redirected to it without. Holds back the second
// half of strandix.wasm until `release` is called, when `hold` is set.
async function staticHost(top, { hold = false } = {}) {
  let release;
  const released = hold ? new Promise((ok) => (release = ok)) : null;
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const path = decodeURIComponent(url.pathname);
    let file = join(top, path);
    if (!file.startsWith(top)) return res.writeHead(404).end();
    if (existsSync(file) && statSync(file).isDirectory()) {
      if (!path.endsWith('/')) return res.writeHead(301, { Location: `${path}/${url.search}` }).end();
      file = join(file, 'index.html');
    }
    if (!existsSync(file)) return res.writeHead(404).end();
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream', 'Content-Length': body.length });
    if (!released || !file.endsWith('.wasm')) return res.end(body);
    res.write(body.subarray(0, body.length >> 1));
    await released;
    res.end(body.subarray(body.length >> 1));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    release: () => release?.(),
    // Closed at once, the browser's open connections with it: a socket the
    // browser opened ahead of a request it never made would otherwise hold
    // the close until the server's header timeout (a minute) ends it.
    close: () => {
      const closed = new Promise((ok) => server.close(ok));
      server.closeAllConnections();
      return closed;
    },
  };
}
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// The site: the build under full/; under no-NAME/ the same without one of
// the program's files, under short-NAME/ with it cut short, under bent-NAME/
// with bytes in its middle changed (its size kept).
const DAMAGE = {
  no: null,
  short: (b) => b.subarray(0, Math.min(100, b.length >> 1)),
  bent: (b) => {
    const bent = Buffer.from(b);
    bent.fill(0xff, bent.length >> 1, (bent.length >> 1) + Math.min(64, bent.length >> 3));
    return bent;
  },
};
function site() {
  const top = mkdtempSync(join(tmpdir(), 'strandix-site-'));
  const folders = [['full', null, null]];
  for (const how of Object.keys(DAMAGE)) for (const f of PROGRAM) folders.push([`${how}-${f}`, f, DAMAGE[how]]);
  for (const [folder, damaged, damage] of folders) {
    mkdirSync(join(top, folder));
    for (const f of FILES) {
      if (f !== damaged) copyFileSync(join(buildDir, f), join(top, folder, f));
      else if (damage) writeFileSync(join(top, folder, f), damage(readFileSync(join(buildDir, f))));
    }
  }
  return top;
}

// The floor's plain colour (unlit, untextured), as the desktop program draws
// it when its image cannot be read; the tiles' colours are all darker.
const plainFloor = (r, g, b) => Math.abs(r - 242) <= 4 && g >= 250 && Math.abs(b - 230) <= 4;
// The share of plain floor in a part of the first view that is all floor,
// away from the rope, its shadow and the pins.
async function plainFloorShare(page) {
  const img = await page.screenshot();
  const k = img.width / 800;
  let plain = 0;
  let all = 0;
  for (let y = Math.round(480 * k); y < 570 * k; ++y)
    for (let x = Math.round(580 * k); x < 670 * k; ++x, ++all) if (plainFloor(...pixel(img, x, y))) ++plain;
  return plain / all;
}

const status = (page) => page.eval(`(() => { const s = document.getElementById('status');
  return s.hidden ? '' : s.innerText; })()`);

// A page that fails shows `message`, keeps the system cursor, and shows no
// raw abort text.
async function assertFailed(page, message) {
  await page.waitFor(`document.getElementById('status').classList.contains('failed')`);
  const text = await status(page);
  assert.match(text, message);
  assert.doesNotMatch(text, /Aborted|ASSERTIONS|undefined|TypeError/);
  assert.notEqual(await page.eval('getComputedStyle(canvas).cursor'), 'none');
}

// One browser for both tests.
const browser = await startBrowser(buildDir);
after(() => browser.close());

test('failures in words', async (t) => {
  const top = site();
  const host = await staticHost(top);
  t.after(async () => {
    await host.close();
    rmSync(top, { recursive: true, force: true });
  });
  const open = (path, options = {}) => browser.open(new URL(path, host.url).href, { ready: false, ...options });

  await t.test('no WebGL', async () => {
    const page = await open('full/', {
      beforeLoad: () => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
        };
      },
    });
    await assertFailed(page, /cannot draw with WebGL/);
    assert.deepEqual(page.console.filter((m) => /clearColor/.test(m.text)), []);
  });

  // A WebGL that refuses the program's shaders (as a driver with a broken
  // compiler would) stops the page before any frame, with the compiler's log.
  await t.test('shaders WebGL cannot build', async () => {
    const page = await open('full/', {
      beforeLoad: () => {
        for (const context of [WebGLRenderingContext, window.WebGL2RenderingContext]) {
          if (!context) continue;
          const real = context.prototype.getShaderParameter;
          context.prototype.getShaderParameter = function (shader, name) {
            return name === this.COMPILE_STATUS ? false : real.call(this, shader, name);
          };
          context.prototype.getShaderInfoLog = () => 'ERROR: refused by the test';
        }
      },
    });
    await assertFailed(page, /WebGL cannot build the shaders .*refused by the test/);
    assert.equal(await page.frameCount(), 0, 'the program ran frames');
  });

  await t.test('no WebAssembly', async () => {
    const page = await open('full/', { beforeLoad: () => delete window.WebAssembly });
    await assertFailed(page, /cannot run WebAssembly/);
  });

  // An engine without SIMD refuses any module with a SIMD instruction (the
  // 0xfd prefix) in its code.
  await t.test('WebAssembly without SIMD', async () => {
    const page = await open('full/', {
      beforeLoad: () => {
        const refuses = (bytes) => new Uint8Array(bytes.buffer ?? bytes).includes(0xfd);
        const real = WebAssembly.validate;
        WebAssembly.validate = (bytes) => !refuses(bytes) && real(bytes);
      },
    });
    await assertFailed(page, /without its SIMD instructions/);
  });

  for (const file of ['strandix.js', 'strandix.wasm']) {
    await t.test(`${file} missing, cut short or changed: named, with advice that fits, one message`, async () => {
      const name = file.replace('.', '\\.');
      const cases = [
        // folder, what the page says, what it advises
        [`no-${file}`, new RegExp(`${name} did not arrive: the server answered 404`), /copy all/],
        [`short-${file}`, new RegExp(`${name} arrived damaged`), /not help.*(build|server)/s],
        [`bent-${file}`, new RegExp(`${name} arrived damaged`), /not help.*(build|server)/s],
      ];
      for (const [folder, message, advice] of cases) {
        const page = await open(`${folder}/`);
        await assertFailed(page, message);
        assert.match(await status(page), advice, folder);
        await page.animationFrames(10);
        assert.deepEqual(page.errors().filter((m) => /Uncaught|Aborted/.test(m.text)), [], folder);
        assert.equal(page.console.filter((m) => message.test(m.text)).length, 1, `${folder}: said more than once`);
        await page.close();
      }
    });
  }

  await t.test('strandix.wasm changed where the browser cannot check digests: compiled, refused, one message', async () => {
    const page = await open('bent-strandix.wasm/', {
      beforeLoad: () => Object.defineProperty(Crypto.prototype, 'subtle', { get: () => undefined }),
    });
    await assertFailed(page, /strandix\.wasm arrived damaged/);
    await page.animationFrames(10);
    assert.deepEqual(page.errors().filter((m) => /Uncaught|Aborted/.test(m.text)), []);
    assert.equal(page.console.filter((m) => /strandix\.wasm arrived damaged/.test(m.text)).length, 1);
  });

  await t.test('the floor image missing, cut short or changed: the plain floor, and the page names it', async () => {
    const cases = [
      // folder, what the page says
      ['no-tex_tile.png', /tex_tile\.png.*did not arrive.*404/s],
      ['short-tex_tile.png', /tex_tile\.png.*arrived damaged/s],
      ['bent-tex_tile.png', /tex_tile\.png.*arrived damaged/s],
    ];
    for (const [folder, message] of cases) {
      const page = await open(`${folder}/?frames=30`, { ready: true });
      await page.waitForFrame(30);
      assert.equal(await status(page), '', folder);
      assert.match(await page.eval(`document.getElementById('notice').innerText`), message, folder);
      const share = await plainFloorShare(page);
      assert.ok(share >= 0.9, `${folder}: ${(share * 100).toFixed(1)} % of the floor plain`);
      // The browser's own line for a 404 aside.
      assert.deepEqual(page.errors().filter((m) => !/Failed to load resource/.test(m.text)), [], folder);
      await page.close();
    }
  });

  await t.test('opened from a file', async () => {
    const page = await open(`file://${join(top, 'full', 'index.html')}`);
    await assertFailed(page, /scripts\/web --serve/);
  });

  await t.test('from a subfolder, its address without the slash: runs, cursor hidden, the tiled floor', async () => {
    const page = await open('full?frames=30', { ready: true });
    await page.waitForFrame(30);
    assert.equal(await status(page), '');
    assert.equal(await page.eval('getComputedStyle(canvas).cursor'), 'none');
    assert.equal(await page.eval(`document.getElementById('notice').hidden`), true);
    assert.ok((await plainFloorShare(page)) < 0.05, 'the floor is plain with its image whole');
    assert.deepEqual(page.errors(), []);
  });

  for (const [how, breakIt] of [
    ['an abort', `abort('made to stop'); `],
    ['an error in a frame', `GLctx.clear = () => { throw new Error('made to fail'); };`],
  ]) {
    await t.test(`stopped while running by ${how}: a short sentence, details in the console`, async () => {
      const page = await open('full/', { ready: true });
      await page.waitFor('Module._webFrameCount() >= 2');
      await page.eval(`try { ${breakIt} } catch (e) {}`);
      await assertFailed(page, /stopped unexpectedly/);
      assert.ok(page.errors().some((m) => /made to (stop|fail)/.test(m.text)), 'no details in the console');
      const frame = await page.frameCount();
      await page.animationFrames(3);
      assert.equal(await page.frameCount(), frame, 'the program ran on');
    });
  }
});

test('progress while the files come', async (t) => {
  // A host that sends the first half of strandix.wasm, then the rest once
  // the test has seen the progress.
  const host = await staticHost(buildDir, { hold: true });
  t.after(async () => {
    host.release();
    await host.close();
  });
  const page = await browser.open(host.url, { ready: false });
  await page.waitFor(`/Loading… [1-9][0-9]? %/.test(document.getElementById('status').innerText)`);
  const shown = await page.eval(`[document.getElementById('progress').value, document.getElementById('progress').max]`);
  const total = PROGRAM.reduce((sum, f) => sum + statSync(join(buildDir, f)).size, 0);
  assert.equal(shown[1], total);
  assert.ok(shown[0] > 0 && shown[0] < total, `progress ${shown}`);
  assert.notEqual(await page.eval('getComputedStyle(canvas).cursor'), 'none');
  host.release();
  await page.waitFor('typeof Module === "object" && Module.calledRun === true');
  await page.waitFor(`document.getElementById('status').hidden`);
  assert.deepEqual(page.errors(), []);
});
