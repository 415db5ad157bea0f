// The page's frame in a browser, for one or more builds of it in one run:
// WebGL draw calls and bytes uploaded per frame, main-thread milliseconds per frame and frames
// per second over FRAMES frames, then the JavaScript heap across HEAP_FRAMES
// frames; and the time from the start of a fresh load to the first frame. No
// input; the program runs from its first view.
//
// node web_fps.mjs [--frames N] [--heap-frames M] NAME=BUILD_WEB_DIR ...
// STRANDIX_BROWSER picks the engine (tests/web/browser.mjs).
//
// Chromium: the main thread's time from a DevTools CPU profile (100 us
// samples), split into the program's WebAssembly, JavaScript (Emscripten's
// glue, with the calls between it and wasm), the WebGL calls
// and garbage collection; the heap after a full collection. Firefox offers neither to a driver: there the time is
// what the animation-frame callbacks take, all of it together, timed in the
// page at the resolution Firefox gives performance.now(); its heap is not
// reported.
//
// Both engines: the processor time of all the browser's processes over the
// same frames (Chromium's GPU process apart), read from /proc: in Chromium
// it includes the profiler's own sampling.
import { readFileSync, readdirSync } from 'node:fs';
import { ENGINE, WAIT_FRAMES, openPage } from '../tests/web/browser.mjs';
import { countPerFrame, drawCalls } from '../tests/web/draw_calls.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const [value] = args.splice(i, 2).slice(1);
  return Number(value);
};
const FRAMES = option('--frames', 600);
const HEAP_FRAMES = option('--heap-frames', 10000);
const builds = args.map((a) => a.split('='));
// Shaders compiled and buffers made: the frames before this one are not timed.
const FIRST = 30;

// Processor time (ms) of the browser's processes, from /proc: all of them,
// and Chromium's GPU process alone (--type=gpu-process), which draws the
// frames in software on this machine.
const TICK_MS = 10; // USER_HZ = 100 on Linux
function browserCpu(rootPid) {
  const procs = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      procs.set(Number(name), { ppid: Number(f[1]), ms: (Number(f[11]) + Number(f[12])) * TICK_MS, gpu: cmd.includes('--type=gpu-process') });
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => pid === rootPid || (procs.has(pid) && pid > 1 && inTree(procs.get(pid).ppid));
  let all = 0;
  let gpu = 0;
  for (const [pid, p] of procs)
    if (inTree(pid)) {
      all += p.ms;
      if (p.gpu) gpu += p.ms;
    }
  return { all, gpu };
}

const fmt = (v, digits = 2) => (v === undefined ? 'n/a' : v.toFixed(digits));

// Frames are counted by the program; a promise in the page resolves at frame n.
// The program runs at least a frame per animation frame until it gets there.
const reach = async (page, n) =>
  page.waitFor(`Module._webFrameCount() >= ${n}`, { frames: n - (await page.frameCount()) + WAIT_FRAMES });

// Watches from the page's first animation frame: the first frame has been
// drawn once the first simulation frame is done.
const watchFirstFrame = () => {
  const step = () => {
    if (window.Module?.calledRun && Module._webFrameCount() >= 1) window.firstFrameAt = performance.now();
    else requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
};

// Sums callback time of every animation frame callback; returns an object
// the bench reads at the end of a stretch.
const TIME_CALLBACKS = `(() => {
  const timing = (window.strandixCallbackTime = { ms: 0 });
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => raf((t) => {
    const t0 = performance.now();
    try { f(t); } finally { timing.ms += performance.now() - t0; }
  });
})()`;

// Where a sampled stack spent its time: the innermost frame decides.
function splitProfile(profile, webglNames) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  // Only what the program's frames run: stacks under strandix.js or its wasm.
  // The page hands Emscripten the script as a blob: URL and the module as
  // bytes (wasm:// URLs); older pages loaded both by name.
  const isWasm = (url) => url.startsWith('wasm://') || url.endsWith('.wasm');
  const isProgram = (url) => isWasm(url) || url.startsWith('blob:') || url.endsWith('/strandix.js');
  const inProgram = new Map();
  const program = (id) => {
    if (inProgram.has(id)) return inProgram.get(id);
    const { url } = byId.get(id).callFrame;
    const p = parent.get(id);
    const v = isProgram(url) || (p !== undefined && program(p));
    inProgram.set(id, v);
    return v;
  };
  const ms = { wasm: 0, js: 0, webgl: 0, gc: 0, other: 0 };
  const { samples, timeDeltas } = profile;
  for (let i = 0; i < samples.length; ++i) {
    // A sample's time is the gap to the next one.
    const dt = (timeDeltas[i + 1] ?? 0) / 1000;
    const { functionName, url } = byId.get(samples[i]).callFrame;
    if (functionName === '(garbage collector)') ms.gc += dt;
    else if (!program(samples[i])) ms.other += dt;
    else if (isWasm(url)) ms.wasm += dt;
    else if (url === '' && webglNames.has(functionName)) ms.webgl += dt;
    else ms.js += dt;
  }
  return ms;
}

// Bytes handed to WebGL's buffers (bufferData, bufferSubData) a frame over
// the next `frames` whole frames (countPerFrame): their mean and largest;
// and the context's WebGL version.
// bufferData(target, data or size, usage[, srcOffset, length]) and
// bufferSubData(target, offset, data[, srcOffset, length]); a length of 0
// (or none) is the rest of the data from srcOffset, both counting the view's
// elements.
const BYTES_SENT = `(name, args) => {
  const at = name === 'bufferData' ? 1 : 2;
  const [data, srcOffset = 0, length = 0] = [args[at], args[at + 2], args[at + 3]];
  if (typeof data === 'number' || !data) return 0;
  if (!ArrayBuffer.isView(data)) return data.byteLength;
  const size = data.BYTES_PER_ELEMENT ?? 1;
  return (length || data.byteLength / size - srcOffset) * size;
}`;

async function uploads(page, frames) {
  const { mean, max } = await countPerFrame(page, frames, ['bufferData', 'bufferSubData'], BYTES_SENT);
  return { mean, max, webgl: await page.eval(`document.getElementById('canvas').getContext('webgl2') ? 2 : 1`) };
}

async function measure(buildDir) {
  // A fresh load: a new profile, nothing cached.
  const page = await openPage(buildDir, '', { beforeLoad: watchFirstFrame });
  try {
    const out = {};
    await page.waitFor('window.firstFrameAt !== undefined');
    out.firstFrame = await page.eval('firstFrameAt');
    await reach(page, FIRST);
    // Draw calls: counted over a stretch of their own, since the counting
    // itself takes time.
    out.draws = await drawCalls(page, 60);
    out.uploads = await uploads(page, 60);

    const cdp = ENGINE === 'chromium' ? await page.tab.createCDPSession() : null;
    if (cdp) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    }
    await page.eval(TIME_CALLBACKS);
    const rootPid = page.tab.browser().process()?.pid;
    const start = await page.eval(`new Promise((ok) => requestAnimationFrame(() =>
      ok([Module._webFrameCount(), performance.now()])))`);
    if (cdp) await cdp.send('Profiler.start');
    await page.eval('window.strandixCallbackTime.ms = 0');
    const cpu0 = rootPid ? browserCpu(rootPid) : undefined;
    await reach(page, start[0] + FRAMES);
    const callbackMs = await page.eval('window.strandixCallbackTime.ms');
    const end = await page.eval('[Module._webFrameCount(), performance.now()]');
    const cpu1 = rootPid ? browserCpu(rootPid) : undefined;
    const frames = end[0] - start[0];
    if (cpu0) {
      out.cpu = { all: (cpu1.all - cpu0.all) / frames, gpu: (cpu1.gpu - cpu0.gpu) / frames };
      out.cores = (cpu1.all - cpu0.all) / (end[1] - start[1]);
    }
    out.fps = frames / ((end[1] - start[1]) / 1000);
    out.callbackMs = callbackMs / frames;
    if (cdp) {
      const { profile } = await cdp.send('Profiler.stop');
      const webglNames = new Set(
        await page.eval(`[WebGLRenderingContext.prototype, typeof WebGL2RenderingContext === 'undefined'
          ? {} : WebGL2RenderingContext.prototype].flatMap((p) => Object.getOwnPropertyNames(p))`),
      );
      const ms = splitProfile(profile, webglNames);
      out.split = Object.fromEntries(Object.entries(ms).map(([k, v]) => [k, v / frames]));

      // The heap after full collections, at the start and the end of the stretch.
      const heap = async () => {
        await cdp.send('HeapProfiler.collectGarbage');
        return (await cdp.send('Runtime.getHeapUsage')).usedSize;
      };
      const f0 = await page.frameCount();
      const h0 = await heap();
      await reach(page, f0 + HEAP_FRAMES);
      out.heap = [h0, await heap(), (await page.frameCount()) - f0];
    }
    out.errors = page.errors();
    return out;
  } finally {
    await page.close();
  }
}

for (const [name, dir] of builds) {
  const r = await measure(dir);
  const lines = [
    `${ENGINE} ${name}: ${fmt(r.draws.mean, 1)} draw calls per frame (at most ${r.draws.max}), ${fmt(r.fps, 1)} frames per second; first frame ${fmt(r.firstFrame, 0)} ms after the load began`,
    `  WebGL ${r.uploads.webgl}: ${fmt(r.uploads.mean / 1000, 1)} KB handed to WebGL's buffers per frame (at most ${fmt(r.uploads.max / 1000, 1)})`,
  ];
  if (r.split) {
    const s = r.split;
    const main = s.wasm + s.js + s.webgl + s.gc;
    lines.push(
      `  main thread per frame: ${fmt(main)} ms = WebAssembly ${fmt(s.wasm)} + JavaScript ${fmt(s.js)} + WebGL calls ${fmt(s.webgl)} + GC ${fmt(s.gc)} (CPU profile); frame callbacks ${fmt(r.callbackMs)} ms (timed in the page)`,
    );
    const [h0, h1, n] = r.heap;
    lines.push(
      `  JavaScript heap after collection: ${fmt(h0 / 1048576)} MiB, then ${fmt(h1 / 1048576)} MiB ${n} frames later (${h1 >= h0 ? '+' : ''}${fmt((h1 - h0) / 1024, 1)} KiB)`,
    );
  } else {
    lines.push(`  main thread per frame: ${fmt(r.callbackMs)} ms in frame callbacks (JavaScript, WebAssembly and WebGL calls together; timed in the page)`);
  }
  if (r.cpu)
    lines.push(
      `  browser processes' processor time per frame: ${fmt(r.cpu.all)} ms (${fmt(r.cores)} cores)${ENGINE === 'chromium' ? `, of it the GPU process ${fmt(r.cpu.gpu)} ms` : ''} (/proc, 10 ms ticks)`,
    );
  if (r.errors.length) lines.push(`  console errors: ${r.errors.map((e) => e.text).join(' | ')}`);
  console.log(lines.join('\n'));
}
