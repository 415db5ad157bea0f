// A real browser for the web tests and benchmarks, driven by puppeteer-core:
// Debian's Chromium (headless, software WebGL) or Firefox ESR (headless on a
// private Xvfb, without which it creates no WebGL context). STRANDIX_BROWSER
// picks the engine: chromium (the default) or firefox. The build folder is
// served on 127.0.0.1; nothing else is reached.
//
// Every wait here is bounded, so that a failing test ends within a minute of
// its failure instead of at its ctest timeout: a condition in the page gets a
// number of the page's animation frames (fewer pass a second on a loaded
// machine, so the bound stretches with the load), a call into the browser
// and the start of a process get seconds. STRANDIX_TIMEOUT_SCALE (set by
// tests/CMakeLists.txt) multiplies both for a slow machine. Page.close
// lifts whatever mouse button or finger a failed check left down.
import { spawn } from 'node:child_process';

import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

import { serve } from '../../web/tools/serve.mjs';

const SCALE = Number(process.env.STRANDIX_TIMEOUT_SCALE ?? 1);
// Animation frames a condition in the page gets to come true: 10 s at 60 a
// second.
export const WAIT_FRAMES = 600 * SCALE;
// Seconds for one call into the browser (a screenshot, an input event, one
// step of a wait) or for a browser or X server to start.
export const CALL_SECONDS = 60 * SCALE;

// Rejects when `promise` has not settled after `seconds`.
function within(seconds, what, promise) {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`${what}: no answer in ${seconds} s`)), seconds * 1000);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The program's window: the coordinates it picks and draws in.
export const WIDTH = 800;
export const HEIGHT = 600;

export const ENGINES = ['chromium', 'firefox'];
export const ENGINE = process.env.STRANDIX_BROWSER ?? 'chromium';
// STRANDIX_WEBGL=1 opens every page as a browser without WebGL 2 would show
// it (no WebGL2RenderingContext: the page draws through WebGL 1, its
// fallback); otherwise the page gets what the engine gives, WebGL 2 in both.
export const WEBGL = process.env.STRANDIX_WEBGL === '1' ? 1 : 2;
if (!ENGINES.includes(ENGINE)) throw new Error(`STRANDIX_BROWSER=${ENGINE}: not one of ${ENGINES}`);

const EXECUTABLES = {
  chromium: process.env.CHROMIUM ?? '/usr/bin/chromium',
  firefox: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
};

// A laptop's window, with room for the page at its natural size: the picture
// at 800 x 600 with the controls beside it.
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };

// Starts a private X server; resolves with {display, stop}. Firefox needs
// one for WebGL even when headless.
function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let log = '';
  xvfb.stderr.on('data', (chunk) => (log += chunk));
  const started = new Promise((ok, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      ok({
        display: ':' + text.trim(),
        stop: () => {
          if (xvfb.exitCode !== null) return Promise.resolve();
          const gone = new Promise((done) => xvfb.once('exit', done));
          xvfb.kill();
          return gone;
        },
      });
    });
    xvfb.once('error', fail);
    xvfb.once('exit', (code) => fail(new Error(`Xvfb exited (${code}):\n${log}`)));
  });
  return within(CALL_SECONDS, 'Xvfb start', started).catch((e) => {
    xvfb.kill();
    throw e;
  });
}

// Starts the engine; resolves with {browser, close}.
export async function launch(engine = ENGINE) {
  if (engine === 'chromium') {
    const browser = await puppeteer.launch({
      executablePath: EXECUTABLES.chromium,
      headless: true,
      timeout: CALL_SECONDS * 1000,
      protocolTimeout: CALL_SECONDS * 1000,
      defaultViewport: null,
      args: [
        '--no-sandbox',
        '--use-angle=swiftshader',
        '--enable-unsafe-swiftshader',
        // The page is drawn on the processor either way; composited there
        // too, a frame costs about a quarter less processor time. (Chromium
        // then notes each read of the canvas: READ_BACK_NOTICE below.)
        '--disable-gpu-compositing',
        '--disable-background-timer-throttling',
        '--disable-renderer-backgrounding',
        '--disable-backgrounding-occluded-windows',
        `--window-size=${DESKTOP.width},${DESKTOP.height}`,
      ],
    });
    return { browser, close: () => browser.close() };
  }
  const xvfb = await startXvfb();
  try {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: EXECUTABLES.firefox,
      headless: true,
      timeout: CALL_SECONDS * 1000,
      protocolTimeout: CALL_SECONDS * 1000,
      defaultViewport: null,
      env: { ...process.env, DISPLAY: xvfb.display },
    });
    return {
      browser,
      close: async () => {
        await browser.close();
        await xvfb.stop();
      },
    };
  } catch (e) {
    await xvfb.stop();
    throw e;
  }
}

// Serves `dir` and starts the engine (STRANDIX_BROWSER's unless named), for
// opening several pages in one browser: resolves with {url, browser, open(path, options), close}.
export async function startBrowser(dir, engine = ENGINE) {
  const { server, url } = await serve(dir);
  let launched;
  try {
    launched = await launch(engine);
  } catch (e) {
    server.close();
    throw e;
  }
  const pages = [];
  return {
    url,
    browser: launched.browser,
    // Opens `path` (relative to the served folder, or a full URL) in a new
    // tab; options as openPage's.
    async open(path = '', { viewport = DESKTOP, ready = true, beforeLoad = null } = {}) {
      const tab = await launched.browser.newPage();
      const page = new Page(tab, () => tab.close());
      pages.push(page);
      await tab.setViewport(viewport);
      if (WEBGL === 1) await tab.evaluateOnNewDocument(() => delete window.WebGL2RenderingContext);
      if (beforeLoad) await tab.evaluateOnNewDocument(beforeLoad);
      await page.goto(new URL(path, url).href, { ready });
      return page;
    },
    close: () => Promise.all([launched.close(), new Promise((ok) => server.close(ok))]),
  };
}

// Serves buildDir, starts the engine and opens the page at `query` (e.g.
// '?frames=100'). Resolves once the program's main has run, unless `ready`
// is false (for pages that are meant to fail). `viewport` is puppeteer's
// (width, height, deviceScaleFactor, isMobile, hasTouch); `beforeLoad` a
// function run in the page before its own scripts.
export async function openPage(buildDir, query = '', options = {}) {
  const session = await startBrowser(buildDir);
  try {
    const page = await session.open(query, options);
    page.closeAll = session.close;
    // The first, empty tab is not needed.
    for (const tab of await session.browser.pages()) if (tab !== page.tab) await tab.close();
    return page;
  } catch (e) {
    await session.close();
    throw e;
  }
}

// The WebGL version of the page's picture: 2 when its canvas has a WebGL 2
// context, else 1.
export const webglVersion = (page) =>
  page.eval(`document.getElementById('canvas').getContext('webgl2') ? 2 : 1`);

// Chromium's own performance note on reading the canvas back for the
// compositor on the processor (--disable-gpu-compositing above): the
// browser's, not the page's.
const READ_BACK_NOTICE = /^\[\.WebGL-0x[0-9a-f]+\]GL Driver Message \(OpenGL, Performance, [A-Z_]+, High\): GPU stall due to ReadPixels/;

export class Page {
  constructor(tab, closeAll) {
    this.tab = tab;
    this.closeAll = closeAll;
    // Everything the page said: {level, text}.
    this.console = [];
    // Where the pointer is, in CSS pixels of the page.
    this.pointer = [0, 0];
    // Mouse buttons held and fingers on the screen, lifted by release().
    this.buttons = new Set();
    this.fingers = new Set();
    tab.on('console', (m) => {
      if (!READ_BACK_NOTICE.test(m.text())) this.console.push({ level: m.type(), text: m.text() });
    });
    tab.on('pageerror', (e) => this.console.push({ level: 'error', text: 'Uncaught ' + (e.message ?? e) }));
  }

  async goto(url, { ready = true } = {}) {
    await this.tab.goto(url, { waitUntil: 'load', timeout: CALL_SECONDS * 1000 });
    if (ready) await this.waitFor('typeof Module !== "undefined" && Module.calledRun === true');
    await this.measureCanvas();
  }

  // The canvas's place on the page in CSS pixels, for mapping the program's
  // window coordinates to the page's.
  async measureCanvas() {
    this.canvasRect = await this.eval(
      `(() => { const r = document.getElementById('canvas').getBoundingClientRect();
         return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`,
    );
  }

  // The value of a JavaScript expression in the page (awaited if a promise).
  eval(expression) {
    return this.tab.evaluate(expression);
  }

  // Waits until a JavaScript expression is true in the page, checking it at
  // every animation frame, for at most `frames` of them; an exception in it
  // ends the wait. The frames go by in steps, each one short call.
  async waitFor(expression, { frames = WAIT_FRAMES } = {}) {
    const STEP = 30;
    for (let left = frames; left > 0; left -= STEP) {
      const met = await this.eval(
        `new Promise((done, fail) => {
           let n = ${Math.min(left, STEP)};
           const check = () => {
             let met;
             try { met = Boolean(${expression}); } catch (e) { return fail(e); }
             if (met) return done(true);
             if (--n <= 0) return done(false);
             requestAnimationFrame(check);
           };
           check();
         })`,
      );
      if (met) return;
    }
    throw new Error(`not true after ${frames} animation frames: ${expression}`);
  }

  frameCount() {
    return this.eval('Module._webFrameCount()');
  }

  // Waits until the program has run frame n, then for the display passes
  // that show it. The program runs at least a frame per animation frame until
  // then, unless held short of it.
  async waitForFrame(n) {
    const ahead = Math.max(0, Number(n) - (await this.frameCount()));
    await this.waitFor(`Module._webFrameCount() >= ${Number(n)}`, { frames: ahead + WAIT_FRAMES });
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

  // A point of the program's 800 x 600 window as CSS pixels of the page.
  toPage(x, y) {
    const r = this.canvasRect;
    return [r.x + (x * r.width) / WIDTH, r.y + (y * r.height) / HEIGHT];
  }

  // Mouse input at (x, y) of the program's window. kind: move, down, up;
  // button: the one pressed or released (left or right; ignored for moves,
  // which carry whatever buttons are held). A press or release somewhere
  // else than the pointer is first moves it there, as a real mouse would.
  async mouse(kind, x, y, button = 'left') {
    const [px, py] = this.toPage(x, y);
    const m = this.tab.mouse;
    if (kind === 'move' || px !== this.pointer[0] || py !== this.pointer[1]) {
      await m.move(px, py);
      this.pointer = [px, py];
    }
    if (kind === 'down') {
      this.buttons.add(button);
      await m.down({ button });
    } else if (kind === 'up') {
      await m.up({ button });
      this.buttons.delete(button);
    }
  }

  // A finger put on (x, y) of the program's window: resolves with a handle
  // whose move(x, y) and end() go on in the same coordinates.
  async touch(x, y) {
    const handle = await this.tab.touchscreen.touchStart(...this.toPage(x, y));
    const finger = {
      move: (mx, my) => handle.move(...this.toPage(mx, my)),
      end: async () => {
        if (!this.fingers.delete(finger)) return;
        await handle.end();
      },
    };
    this.fingers.add(finger);
    return finger;
  }

  // Lifts every button and finger still down (for a finally after a drag).
  async release() {
    for (const finger of [...this.fingers]) await finger.end();
    for (const button of [...this.buttons]) await this.tab.mouse.up({ button });
    this.buttons.clear();
  }

  // The canvas as it shows, in device pixels: {width, height, rgb, png}.
  async screenshot() {
    await this.animationFrames();
    const { x, y, width, height } = this.canvasRect;
    const png = Buffer.from(await this.tab.screenshot({ type: 'png', clip: { x, y, width, height } }));
    return { ...decodePng(png), png };
  }

  errors() {
    return this.console.filter((m) => m.level === 'error' || m.level === 'assert');
  }

  // Lifts what is still down, then closes the browser (its pages).
  async close() {
    try {
      await within(CALL_SECONDS, 'lifting buttons and fingers', this.release());
    } catch {
      // A page that does not answer is closed all the same.
    }
    return this.closeAll();
  }
}

// A PNG file's pixels as 8-bit RGB: {width, height, rgb}.
export function decodePng(buf) {
  const { width, height, data } = PNG.sync.read(buf);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i)
    for (let k = 0; k < 3; ++k) rgb[i * 3 + k] = data[i * 4 + k];
  return { width, height, rgb };
}
