// Export clip: the clip's frames as a video, loaded only when the visitor
// asks (session_controls.js imports it), and the muxer with it only when the
// export starts. The session (session.cpp) decides which frames the clip is,
// names the file and gives the link to its stretch; it holds its frames
// while this draws each frame of the clip, reads the canvas and hands it to
// the browser's VideoEncoder with its own timestamp (one video frame per
// simulation frame, none dropped), and then puts the session back as it was.

// One video frame per simulation frame (FRAMES_PER_SECOND, written by the
// build into session_interface.js).
const FRAME_MICROSECONDS = 1e6 / FRAMES_PER_SECOND;
// A key frame every two seconds, so that a player seeks in the clip quickly.
const KEY_FRAME_EVERY = 2 * FRAMES_PER_SECOND;
// Bits per second for each pixel of a frame: 4 Mb/s at 800 x 600.
const BITS_PER_PIXEL = 4e6 / (800 * 600);
// The canvas drawn and read for this long before the page gets a turn (its
// progress bar, Cancel), and frames the encoder may hold before the drawing
// waits for it.
const SLICE_MS = 40;
const MOST_QUEUED = 8;

// The containers and codecs, each where the browser's encoder says yes: the
// first one that encodes is the default. `muxer` is the muxer's codec name.
const FORMATS = [
  { id: 'webm-vp9', label: 'WebM (VP9)', container: 'webm', type: 'video/webm', codec: 'vp09.00.31.08', muxer: 'vp9' },
  { id: 'webm-vp8', label: 'WebM (VP8)', container: 'webm', type: 'video/webm', codec: 'vp8', muxer: 'vp8' },
  { id: 'mp4-h264', label: 'MP4 (H.264)', container: 'mp4', type: 'video/mp4', codec: 'avc1.64002a', muxer: 'avc',
    extra: { avc: { format: 'avc' } } },
];
// The program's window, and twice it on request.
const SIZES = [[800, 600], [1600, 1200]];

function encoderConfig(format, [width, height]) {
  return {
    codec: format.codec,
    width,
    height,
    bitrate: Math.round(BITS_PER_PIXEL * width * height),
    framerate: FRAMES_PER_SECOND,
    ...format.extra,
  };
}

// The formats this browser encodes at the program's window size: VP8 only
// where VP9 does not.
async function encodableFormats() {
  const yes = [];
  for (const format of FORMATS) {
    if (format.id === 'webm-vp8' && yes.some((f) => f.id === 'webm-vp9')) continue;
    try {
      if ((await VideoEncoder.isConfigSupported(encoderConfig(format, SIZES[0]))).supported) yes.push(format);
    } catch {
      // A codec string this browser does not parse: not offered.
    }
  }
  return yes;
}

const canvas = document.getElementById('canvas');
const note = () => document.getElementById('session-note');
const HELD = ['session-controls', 'session-timeline'];

function element(tag, properties = {}, ...children) {
  const e = Object.assign(document.createElement(tag), properties);
  e.append(...children);
  return e;
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(bytes < 1e7 ? 2 : 1)} MB`;
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

class Cancelled extends Error {}

// Draws the clip's frames one after another, each handed to
// `take(index)` in the task that drew it (the canvas keeps a drawing only
// until the task ends); `take` answers true when whoever takes them needs
// time. `pace(done)` between slices lets the page in (and throws Cancelled).
async function drawClip(take, pace) {
  let k = 0;
  for (;;) {
    const sliceStart = performance.now();
    let busy = false;
    do {
      Module._webDrawShown();
      busy = take(k++);
      if (!Module._webExportNext()) return k;
    } while (!busy && performance.now() - sliceStart < SLICE_MS);
    await pace(k);
  }
}

// The clip encoded frame by frame and muxed: the file's bytes.
async function encodeClip(format, size, frames, link, progress, cancelled) {
  const { Output, BufferTarget, Mp4OutputFormat, WebMOutputFormat, EncodedVideoPacketSource, EncodedPacket } =
    await import('./mediabunny.mjs');
  const output = new Output({
    format: format.container === 'mp4' ? new Mp4OutputFormat({ fastStart: 'in-memory' }) : new WebMOutputFormat(),
    target: new BufferTarget(),
  });
  const source = new EncodedVideoPacketSource(format.muxer);
  output.addVideoTrack(source, { frameRate: FRAMES_PER_SECOND });
  // The link leads back from the file to the replay of its stretch.
  output.setMetadataTags({ title: 'Strandix clip', comment: link });
  await output.start();
  let failure = null;
  let writing = Promise.resolve();
  const encoder = new VideoEncoder({
    output: (chunk, meta) => {
      writing = writing.then(() => source.add(EncodedPacket.fromEncodedChunk(chunk), meta));
    },
    error: (e) => (failure = e),
  });
  try {
    encoder.configure(encoderConfig(format, size));
    const check = () => {
      if (failure) throw failure;
      if (cancelled()) throw new Cancelled();
    };
    await drawClip((k) => {
      const frame = new VideoFrame(canvas, { timestamp: Math.round(k * FRAME_MICROSECONDS),
        duration: Math.round(FRAME_MICROSECONDS) });
      encoder.encode(frame, { keyFrame: k % KEY_FRAME_EVERY === 0 });
      frame.close();
      return encoder.encodeQueueSize > MOST_QUEUED;
    }, async (done) => {
      progress(done, frames);
      await nextTask();
      check();
      while (encoder.encodeQueueSize > MOST_QUEUED) {
        await new Promise((resolve) => setTimeout(resolve, 2));
        check();
      }
    });
    progress(frames, frames);
    await encoder.flush();
    await writing;
    check();
    source.close();
    await output.finalize();
    return new Blob([output.target.buffer], { type: format.type });
  } catch (e) {
    if (encoder.state !== 'closed') encoder.close();
    await output.cancel();
    throw e;
  }
}

// Without VideoEncoder: the clip played once at the screen's pace and
// recorded as it shows, which may drop or repeat frames.
function recordRealTime(frames, progress, cancelled) {
  const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm', 'video/mp4']
    .find((t) => MediaRecorder.isTypeSupported(t));
  const stream = canvas.captureStream(0);
  const [track] = stream.getVideoTracks();
  const recorder = new MediaRecorder(stream, type ? { mimeType: type } : {});
  const parts = [];
  recorder.addEventListener('dataavailable', (e) => parts.push(e.data));
  return new Promise((resolve, reject) => {
    recorder.addEventListener('stop', () => {
      if (cancelled()) reject(new Cancelled());
      else resolve(new Blob(parts, { type: recorder.mimeType }));
    });
    recorder.start();
    let done = 0;
    const frame = () => {
      Module._webDrawShown();
      track.requestFrame?.();
      progress(++done, frames);
      if (cancelled() || !Module._webExportNext()) {
        requestAnimationFrame(() => recorder.stop());
        return;
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

// The box's looks, with the module: the page's first load carries none of it.
const STYLE = `
#clip-export { position: absolute; left: 0; right: 0; bottom: 0; display: flex; flex-wrap: wrap;
  align-items: center; justify-content: center; gap: 8px; padding: 10px; background: rgba(20, 23, 28, 0.9); }
#clip-export p { flex-basis: 100%; margin: 0; text-align: center; }
#clip-export button, #clip-export select { min-width: 44px; min-height: 44px; padding: 0 16px;
  border: 1px solid #59626e; border-radius: 6px; background: #323842; color: #e6eaef; font: inherit;
  cursor: pointer; touch-action: manipulation; }
#clip-export button:focus-visible, #clip-export select:focus-visible { outline: 2px solid #8fb8ff; outline-offset: 2px; }
#clip-export button:disabled, #clip-export select:disabled { opacity: 0.45; cursor: default; }
#clip-export progress { width: min(60%, 320px); }
#clip-export [hidden] { display: none; }
@media (max-width: 480px) {
  #clip-export { gap: 6px; padding: 6px; font-size: 13px; }
  #clip-export button, #clip-export select { padding: 0 8px; }
}`;
document.head.append(Object.assign(document.createElement('style'), { textContent: STYLE }));

let open = false;

// The export's box over the picture: what the clip is, its format and size,
// Export and Cancel; then its progress. The session holds its frames from
// here until the box closes.
export async function openExport() {
  if (open) return;
  if (!Module._webExportBegin()) {
    note().textContent = 'The clip can be exported once the timeline has reached its frame.';
    return;
  }
  open = true;
  const first = sessionFigure('clipStart');
  const last = sessionFigure('clipEnd');
  const frames = last - first + 1;
  const name = cString(Module._webExportName());
  const link = `${location.href.split('#')[0]}#${cString(Module._webExportLink())}`;
  const backing = [canvas.width, canvas.height];
  const focusAfter = document.activeElement;
  Module._webDrawShown();

  const said = element('p', { id: 'clip-export-said' },
    `Frames ${first} to ${last}: ${frames} frames, ${(frames / FRAMES_PER_SECOND).toFixed(2)} s at ${FRAMES_PER_SECOND} frames a second.`);
  const formatChoice = element('select', { id: 'clip-export-format' });
  const sizeChoice = element('select', { id: 'clip-export-size' });
  for (const [w, h] of SIZES) sizeChoice.add(new Option(`${w} × ${h}`, `${w}x${h}`));
  const start = element('button', { type: 'button', id: 'clip-export-start', textContent: 'Export', disabled: true });
  const cancel = element('button', { type: 'button', id: 'clip-export-cancel', textContent: 'Cancel' });
  const bar = element('progress', { id: 'clip-export-progress', max: frames, value: 0, hidden: true });
  const choices = [element('label', {}, 'Format ', formatChoice), element('label', {}, 'Size ', sizeChoice)];
  const box = element('div', { id: 'clip-export' }, said, ...choices, bar, start, cancel);
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-label', 'Export clip');
  for (const id of HELD) document.getElementById(id)?.setAttribute('inert', '');
  document.getElementById('view').append(box);
  cancel.focus();

  let running = false;
  let cancelledNow = false;
  function close(sentence) {
    box.remove();
    canvas.width = backing[0];
    canvas.height = backing[1];
    Module._webExportEnd();
    for (const id of HELD) document.getElementById(id)?.removeAttribute('inert');
    (focusAfter?.isConnected ? focusAfter : document.getElementById('session-export'))?.focus();
    if (sentence) note().textContent = sentence;
    open = false;
  }
  cancel.addEventListener('click', () => {
    if (running) cancelledNow = true;
    else close('');
  });
  box.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    e.stopPropagation();
    cancel.click();
  });
  function progress(done, total) {
    bar.value = done;
    said.textContent = `Exporting frame ${first + done - 1}: ${done} of ${total}…`;
  }

  const realTime = typeof VideoEncoder === 'undefined';
  let formats = [];
  if (realTime) {
    const canRecord = typeof MediaRecorder !== 'undefined' && typeof canvas.captureStream === 'function';
    said.textContent = 'This browser cannot encode a video frame by frame (it has no VideoEncoder).' +
      (canRecord ? ' It can record the clip in real time as it plays, which may drop frames.' : '');
    formatChoice.add(new Option('WebM, recorded in real time', 'real-time'));
    sizeChoice.disabled = true;
    start.textContent = 'Record in real time';
    start.disabled = !canRecord;
  } else {
    formats = await encodableFormats();
    for (const f of formats) formatChoice.add(new Option(f.label, f.id));
    start.disabled = formats.length === 0;
    if (formats.length === 0) said.textContent = 'This browser cannot encode WebM or MP4 video here.';
  }

  start.addEventListener('click', async () => {
    running = true;
    start.hidden = true;
    for (const choice of choices) choice.hidden = true;
    bar.hidden = false;
    const began = performance.now();
    try {
      let blob, file;
      if (realTime) {
        [canvas.width, canvas.height] = SIZES[0];
        blob = await recordRealTime(frames, progress, () => cancelledNow);
        file = `${name}-real-time.${blob.type.includes('mp4') ? 'mp4' : 'webm'}`;
      } else {
        const format = formats.find((f) => f.id === formatChoice.value);
        const size = sizeChoice.value.split('x').map(Number);
        if (!(await VideoEncoder.isConfigSupported(encoderConfig(format, size))).supported) {
          throw new Error(`this browser does not encode ${format.label} at ${size.join(' × ')}`);
        }
        [canvas.width, canvas.height] = size;
        blob = await encodeClip(format, size, frames, link, progress, () => cancelledNow);
        file = `${name}.${format.container}`;
      }
      const seconds = (performance.now() - began) / 1000;
      download(blob, file);
      close(`Saved ${file}: ${frames} frames, ${megabytes(blob.size)}, exported in ${seconds.toFixed(1)} s.`);
    } catch (e) {
      close(e instanceof Cancelled ? 'Export cancelled.' : `The export failed: ${e?.message ?? e}`);
    }
  });
}
