'use strict';
// Emscripten's Module: what the program's generated strandix.js reads as it
// starts, and how the page hears that it runs or stops.
// ?frames=N stops the program after N frames, showing the last one;
// ?from=N runs the first N frames at once without drawing them.
const query = new URLSearchParams(location.search);
const hold = query.get('frames');
const from = query.get('from');
// A seek (a link's replay at full speed is one) runs slice after slice,
// each a task of its own: queued through a message channel, which runs it as
// soon as the browser has handled what is waiting, with no frame's wait and
// no timer's clamp.
const seekSlices = new MessageChannel();
seekSlices.port1.onmessage = () => Module._webSeekSlice();
var Module = {
  canvas: canvas,
  sliceSoon: () => seekSlices.port2.postMessage(null),
  // Before main: the floor image the page downloaded, where the program
  // opens it.
  onRuntimeInitialized() {
    const at = Module._webFloorImage(Module.floorImage.length);
    Module.HEAPU8.set(Module.floorImage, at);
    if (hold !== null) Module._webHoldAtFrame(parseInt(hold, 10), 1);
  },
  // After main: the program runs from the next animation frame.
  postRun() {
    if (pageState.failed) {
      Module._webHoldAtFrame(0, 0);
      return;
    }
    if (from !== null) Module._webRunFramesUndrawn(parseInt(from, 10));
    pageState.running = true;
    statusBox.hidden = true;
    canvas.classList.add('running');
    fitBackingStore();
  },
  // The program's error output (a floor image it cannot read, which it
  // draws plain) is a warning: the program runs on.
  printErr: (text) => console.warn(text),
  onAbort(what) {
    console.error('Strandix stopped:', what);
    strandixFail(STOPPED);
  },
};
