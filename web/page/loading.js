'use strict';
// Loading: the three files, fetched here to show progress and name the one
// that fails, then handed to Emscripten's loader.
function say(text) {
  if (!pageState.failed) statusText.textContent = text;
}

async function download(name, received) {
  let response;
  try {
    response = await fetch(name);
  } catch (e) {
    console.error(e);
    throw new Error(`Could not download ${name}: the connection failed.`);
  }
  if (!response.ok) {
    const text = response.statusText ? ` ${response.statusText}` : '';
    throw new Error(`Could not download ${name}: the server answered ${response.status}${text}.`);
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
      throw new Error(`Could not download ${name}: the connection broke off.`);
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
  return bytes;
}

function webglWorks() {
  try {
    const gl = document.createElement('canvas').getContext('webgl');
    if (!gl) return false;
    gl.getExtension('WEBGL_lose_context')?.loseContext();
    return true;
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
  if (!webglWorks()) {
    return strandixFail('This browser cannot draw with WebGL, which Strandix draws its picture with. ' +
      'It may be turned off, or the graphics driver may be blocked; a current browser with ' +
      'hardware acceleration on can.');
  }
  const total = Object.values(STRANDIX_FILES).reduce((sum, n) => sum + n, 0);
  let received = 0;
  progress.max = total;
  progress.value = 0;
  const count = (n) => {
    received += n;
    if (pageState.failed) return;
    progress.value = Math.min(received, total);
    say(`Loading… ${Math.min(100, Math.floor((100 * received) / total))} %`);
  };
  let files;
  try {
    files = await Promise.all(Object.keys(STRANDIX_FILES).map((name) => download(name, count)));
  } catch (e) {
    return strandixFail(e.message);
  }
  const [code, wasm, data] = files;
  say('Starting…');
  Module.wasmBinary = wasm;
  Module.getPreloadedPackage = () => data.buffer;
  const script = document.createElement('script');
  script.src = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
  document.body.append(script);
}
start();
