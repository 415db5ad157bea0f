'use strict';
// Loading: the three files, fetched here to show progress, checked against
// the sizes and digests the build wrote (files.js), and handed to
// Emscripten's loader. A file that does not arrive, or arrives damaged, is
// named: the program's code stops the page; the floor image only costs the
// floor its tiles (the program draws it plain, as on the desktop).
function say(text) {
  if (!pageState.failed) statusText.textContent = text;
}

// A file that cannot be used: what happened and what may help, in words,
// and the bytes that did arrive, if any.
class FileProblem extends Error {
  constructor(what, advice, bytes = null) {
    super(`${what} ${advice}`);
    this.what = what;
    this.advice = advice;
    this.bytes = bytes;
  }
}

// A missing or damaged copy stays so: it is the server's (or the build's) to
// mend. A connection that failed may not fail again.
const SERVER_ADVICE = 'Reloading will not help: the server has a broken copy. Whoever runs the site ' +
  'should build the page again (scripts/web) and copy all of its files.';
const MISSING_ADVICE = 'Whoever runs the site should copy all of the page\'s files there.';
const RETRY_ADVICE = 'Reload the page to try again.';

// The file's bytes; a FileProblem when it does not come or differs from the
// build's. It is asked for by its digest, so a browser may keep it.
async function download(name, received) {
  const want = STRANDIX_FILES[name];
  let response;
  try {
    response = await fetch(`${name}?v=${want.sha256}`);
  } catch (e) {
    console.error(e);
    throw new FileProblem(`${name} did not arrive: the connection failed.`, RETRY_ADVICE);
  }
  if (!response.ok) {
    const text = response.statusText ? ` ${response.statusText}` : '';
    throw new FileProblem(`${name} did not arrive: the server answered ${response.status}${text}.`,
      response.status >= 500 ? RETRY_ADVICE : MISSING_ADVICE);
  }
  const parts = [];
  let length = 0;
  const reader = response.body.getReader();
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch (e) {
      console.error(e);
      throw new FileProblem(`${name} did not arrive whole: the connection broke off.`, RETRY_ADVICE);
    }
    if (chunk.done) break;
    parts.push(chunk.value);
    length += chunk.value.length;
    received(chunk.value.length);
  }
  const bytes = new Uint8Array(length);
  let offset = 0;
  for (const part of parts) {
    bytes.set(part, offset);
    offset += part.length;
  }
  if (length !== want.bytes) {
    throw new FileProblem(`${name} arrived damaged: ${length.toLocaleString('en')} bytes of ` +
      `${want.bytes.toLocaleString('en')}.`, SERVER_ADVICE, bytes);
  }
  // Digests need a secure context (https, or this machine); elsewhere the
  // size is all the page checks.
  if (crypto.subtle) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    const hex = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
    if (hex !== want.sha256) {
      throw new FileProblem(`${name} arrived damaged: its bytes are not the ones the page was built ` +
        'with.', SERVER_ADVICE, bytes);
    }
  }
  return bytes;
}

// Shown beside the picture while the program runs.
function notice(text) {
  console.warn(text);
  noticeBox.textContent = text;
  noticeBox.hidden = false;
}

// The smallest module that uses a 128-bit SIMD instruction (a function that
// returns a v128 constant): it validates where WebAssembly SIMD runs, which
// the program is built with.
const SIMD_PROBE = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // header
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // type: () -> v128
  0x03, 0x02, 0x01, 0x00, // one function of that type
  0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c, // body: v128.const
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x0b, // end
]);

function simdWorks() {
  try {
    return WebAssembly.validate(SIMD_PROBE);
  } catch {
    return false;
  }
}

// The program's own context, made on its canvas with what its GLUT window
// asks for (a depth buffer; no alpha, stencil or multisampling), WebGL 2
// where the browser has it and WebGL 1 elsewhere, as the program's window
// asks (webCreateWindow, web/glue/emscripten_internals.js): GLUT's request
// later gets this same context, so the check costs no second one, which a
// browser without a graphics processor takes a tenth of a second to make.
const PROGRAM_CONTEXT = { alpha: false, depth: true, stencil: false, antialias: false };

function webglWorks() {
  fitBackingStore();
  try {
    const webgl2 = typeof WebGL2RenderingContext === 'function' && canvas.getContext('webgl2', PROGRAM_CONTEXT);
    return Boolean(webgl2 || canvas.getContext('webgl', PROGRAM_CONTEXT));
  } catch {
    return false;
  }
}

async function start() {
  if (location.protocol === 'file:') {
    return strandixFail('This page has to come from a web server: browsers load no WebAssembly from ' +
      'a file. Run scripts/web --serve in the project and open the address it prints.');
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    return strandixFail('This browser cannot run WebAssembly, which Strandix is built as. ' +
      'A current Chrome, Firefox, Safari or Edge can, unless WebAssembly is turned off.');
  }
  if (!simdWorks()) {
    return strandixFail('This browser runs WebAssembly without its SIMD instructions, which ' +
      'Strandix is built with; a browser from 2021 or later (Chrome 91, Firefox 89, Safari 16.4) has them.');
  }
  if (!webglWorks()) {
    return strandixFail('This browser cannot draw with WebGL, which Strandix draws its picture with. ' +
      'It may be turned off, or the graphics driver may be blocked; a current browser with ' +
      'hardware acceleration on can.');
  }
  const total = Object.values(STRANDIX_FILES).reduce((sum, file) => sum + file.bytes, 0);
  let received = 0;
  progress.max = total;
  progress.value = 0;
  const count = (n) => {
    received += n;
    if (pageState.failed) return;
    progress.value = Math.min(received, total);
    say(`Loading… ${Math.min(100, Math.floor((100 * received) / total))} %`);
  };
  // The floor image: whatever arrived, or nothing; the program reads what it
  // can and draws the floor plain when that is not an image.
  const floor = download('tex_tile.png', count).catch((e) => {
    if (!(e instanceof FileProblem)) throw e;
    notice(`${e.what.replace(/^tex_tile\.png/, 'tex_tile.png, the floor image,')} The floor is drawn ` +
      `in its plain colour. ${e.advice}`);
    return e.bytes ?? new Uint8Array(0);
  });
  let code, wasm, floorImage;
  try {
    [code, wasm, floorImage] = await Promise.all([download('strandix.js', count), download('strandix.wasm', count), floor]);
  } catch (e) {
    if (!(e instanceof FileProblem)) console.error(e);
    return strandixFail(e.message);
  }
  offline.keep();
  say('Starting…');
  // Compiled here, so that a module the browser refuses is named like any
  // damaged file and nothing is left uncaught.
  Module.instantiateWasm = (imports, receive) => {
    WebAssembly.instantiate(wasm, imports).then(
      ({ instance, module }) => receive(instance, module),
      (e) => {
        console.error('strandix.wasm:', e);
        strandixFail(`strandix.wasm arrived damaged: the browser cannot compile it (${e.message}). ` +
          SERVER_ADVICE);
      });
    return {};
  };
  Module.floorImage = floorImage;
  const script = document.createElement('script');
  script.src = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
  document.body.append(script);
}
start();
