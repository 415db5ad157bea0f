// A real browser for the web tests: the system's Chromium, headless with
// software WebGL, driven over the DevTools protocol with node's WebSocket
// (node 20 needs --experimental-websocket). The build folder is served on
// 127.0.0.1; nothing else is reached.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';

const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

export const WIDTH = 800;
export const HEIGHT = 600;

// Starts the server and the browser and opens the page at `query`
// (e.g. '?frames=100'). Resolves once the program's main has run.
export async function openPage(buildDir, query = '') {
  const { server, url } = await serve(buildDir);
  const profile = mkdtempSync(join(tmpdir(), 'strandix-chromium-'));
  const chromium = spawn(
    CHROMIUM,
    [
      '--headless=new',
      '--no-sandbox',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      '--window-size=900,800',
      `--user-data-dir=${profile}`,
      '--remote-debugging-port=0',
      'about:blank',
    ],
    { stdio: ['ignore', 'ignore', 'pipe'] },
  );
  const endpoint = await new Promise((ok, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error('chromium did not start:\n' + text)), 30000);
    chromium.stderr.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    chromium.on('exit', (code) => fail(new Error(`chromium exited (${code}):\n${text}`)));
  });
  const page = new Page(await connect(endpoint), server, chromium, profile);
  await page.attach();
  await page.goto(url + query);
  return page;
}

function connect(endpoint) {
  const ws = new WebSocket(endpoint);
  return new Promise((ok, fail) => {
    ws.onopen = () => ok(ws);
    ws.onerror = () => fail(new Error('cannot reach chromium at ' + endpoint));
  });
}

class Page {
  constructor(ws, server, chromium, profile) {
    this.ws = ws;
    this.server = server;
    this.chromium = chromium;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    // Everything the page said: {level, text}.
    this.console = [];
    ws.onmessage = (event) => this.receive(JSON.parse(event.data));
  }

  receive(msg) {
    if (msg.id !== undefined) {
      const call = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) call.fail(new Error(`${call.method}: ${msg.error.message}`));
      else call.ok(msg.result);
      return;
    }
    const p = msg.params;
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = p.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.console.push({ level: p.type, text });
    } else if (msg.method === 'Runtime.exceptionThrown') {
      const d = p.exceptionDetails;
      this.console.push({ level: 'error', text: 'Uncaught ' + (d.exception?.description ?? d.text) });
    } else if (msg.method === 'Log.entryAdded') {
      this.console.push({ level: p.entry.level, text: p.entry.text });
    }
  }

  send(method, params = {}, session = this.session) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId: session }));
    return new Promise((ok, fail) => this.pending.set(id, { ok, fail, method }));
  }

  async attach() {
    const { targetInfos } = await this.send('Target.getTargets', {}, undefined);
    const target = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await this.send(
      'Target.attachToTarget',
      { targetId: target.targetId, flatten: true },
      undefined,
    );
    this.session = sessionId;
    await this.send('Page.enable');
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Emulation.setDeviceMetricsOverride', {
      width: 900,
      height: 800,
      deviceScaleFactor: 1,
      mobile: false,
    });
  }

  async goto(url) {
    await this.send('Page.navigate', { url });
    await this.waitFor('typeof Module !== "undefined" && Module.calledRun === true', 60000);
    const r = await this.eval(
      'JSON.stringify(document.getElementById("canvas").getBoundingClientRect())',
    );
    this.canvasRect = JSON.parse(r);
  }

  // The value of a JavaScript expression in the page (awaited if a promise).
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
    });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  async waitFor(expression, ms = 60000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await this.eval(`!!(${expression})`).catch(() => false)) return;
      await new Promise((ok) => setTimeout(ok, 50));
    }
    throw new Error(`timed out waiting for ${expression}`);
  }

  frameCount() {
    return this.eval('Module._webFrameCount()');
  }

  // Waits until the program holds at frame n (or has passed it).
  async waitForFrame(n, ms = 360000) {
    await this.waitFor(`Module._webFrameCount() >= ${n}`, ms);
    await this.animationFrames();
  }

  // Holds the program once it has run frame n, showing that frame when
  // `show`; a negative n lets it run on.
  holdAtFrame(n, show = true) {
    return this.eval(`Module._webHoldAtFrame(${n}, ${show ? 1 : 0})`);
  }

  // The state hash as 16 hexadecimal digits.
  stateHash() {
    return this.eval('BigInt.asUintN(64, Module._webStateHash()).toString(16).padStart(16, "0")');
  }

  // Lets the browser run `count` animation frames (display passes).
  animationFrames(count = 2) {
    return this.eval(
      `new Promise((ok) => { let n = ${count};
         const step = () => (--n <= 0 ? ok(true) : requestAnimationFrame(step));
         requestAnimationFrame(step); })`,
    );
  }

  // Mouse input at canvas pixel (x, y) from the top left. kind: move, down,
  // up; button: the one pressed or released, or for moves the one held (left,
  // right or none). `held` lists every button held after the event when more
  // than that one is.
  async mouse(kind, x, y, button = 'none', held = null) {
    const type = { move: 'mouseMoved', down: 'mousePressed', up: 'mouseReleased' }[kind];
    const bits = { left: 1, right: 2 };
    held ??= kind === 'up' || button === 'none' ? [] : [button];
    await this.send('Input.dispatchMouseEvent', {
      type,
      x: this.canvasRect.x + x,
      y: this.canvasRect.y + y,
      button,
      buttons: held.reduce((sum, b) => sum + bits[b], 0),
      clickCount: kind === 'move' ? 0 : 1,
    });
  }

  // A drag in `steps` moves, one display pass after each.
  async drag(button, from, to, steps = 20) {
    await this.mouse('move', from[0], from[1]);
    await this.animationFrames();
    await this.mouse('down', from[0], from[1], button);
    await this.animationFrames();
    for (let i = 1; i <= steps; ++i) {
      const x = Math.round(from[0] + ((to[0] - from[0]) * i) / steps);
      const y = Math.round(from[1] + ((to[1] - from[1]) * i) / steps);
      await this.mouse('move', x, y, button);
      await this.animationFrames();
    }
    await this.mouse('up', to[0], to[1], button);
    await this.animationFrames();
  }

  // The canvas as it shows: {width, height, rgb, png}.
  async screenshot() {
    await this.animationFrames();
    const { x, y } = this.canvasRect;
    const { data } = await this.send('Page.captureScreenshot', {
      format: 'png',
      clip: { x, y, width: WIDTH, height: HEIGHT, scale: 1 },
    });
    const png = Buffer.from(data, 'base64');
    return { ...decodePng(png), png };
  }

  errors() {
    return this.console.filter((m) => m.level === 'error' || m.level === 'assert');
  }

  async close() {
    try {
      await this.send('Browser.close', {}, undefined);
    } catch {
      // already gone
    }
    this.ws.close();
    if (this.chromium.exitCode === null) {
      await new Promise((ok) => {
        const timer = setTimeout(() => {
          this.chromium.kill('SIGKILL');
          ok();
        }, 5000);
        this.chromium.on('exit', () => {
          clearTimeout(timer);
          ok();
        });
      });
    }
    this.server.close();
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// 8-bit RGB or RGBA PNG without interlacing, as Chromium writes them, to RGB.
export function decodePng(buf) {
  let pos = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG format');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('unexpected PNG colour type ' + body[9]);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = out.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? out.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i)
    for (let k = 0; k < 3; ++k) rgb[i * 3 + k] = out[i * channels + k];
  return { width, height, rgb };
}
