// What the browser layer reads of Emscripten's own objects, which are no API
// and may change with its version: its context creation, asked again for
// WebGL 1 where WebGL 2 is refused; the window listeners its GLUT adds for
// the mouse, the wheel and touch, which the page removes (input.cpp): the
// page takes the pointer on the canvas itself (web/page/pointer.js), so that
// only what starts on the picture reaches the program and the page's own
// controls keep theirs. Checked once the GL context exists: a missing one
// stops the page with its name instead of failing later in some other way.
mergeInto(LibraryManager.library, {
  $webGlutPointerListeners__deps: ['$GLUT'],
  $webGlutPointerListeners: function () {
    return [
      ['mousemove', 'GLUT.onMousemove', GLUT.onMousemove],
      ['mousedown', 'GLUT.onMouseButtonDown', GLUT.onMouseButtonDown],
      ['mouseup', 'GLUT.onMouseButtonUp', GLUT.onMouseButtonUp],
      ['mousewheel', 'GLUT.onMouseWheel', GLUT.onMouseWheel],
      ['DOMMouseScroll', 'GLUT.onMouseWheel', GLUT.onMouseWheel],
      ['touchstart', 'GLUT.touchHandler', GLUT.touchHandler],
      ['touchmove', 'GLUT.touchHandler', GLUT.touchHandler],
      ['touchend', 'GLUT.touchHandler', GLUT.touchHandler],
    ];
  },

  webCheckInternals__deps: ['$webGlutPointerListeners'],
  webCheckInternals: function () {
    const missing = webGlutPointerListeners()
      .filter(([, , handler]) => typeof handler != 'function')
      .map(([, name]) => name)
      .filter((name, k, names) => names.indexOf(name) == k);
    if (missing.length == 0) return;
    const message =
      'The page cannot run: this Emscripten build lacks ' +
      missing.map((name) => name + ' (a window listener of its GLUT)').join(', ') +
      ', which the page removes to take the pointer itself.';
    if (typeof strandixFail == 'function') strandixFail(message);
    else throw new Error(message);
  },

  // GLUT's window, whose context is WebGL 2 where the browser defines it
  // (Emscripten's default when built for both), and WebGL 1 where that is
  // refused: GLUT's own call again, with Emscripten's context creation asked
  // for version 1.
  webCreateWindow__deps: ['glutCreateWindow', '$Browser'],
  webCreateWindow: function (name) {
    const made = _glutCreateWindow(name);
    if (made) return made;
    const createContext = Browser.createContext;
    Browser.createContext = (canvas, useWebGL, setInModule, attributes) =>
      createContext(canvas, useWebGL, setInModule, Object.assign({}, attributes, { majorVersion: 1 }));
    try {
      return _glutCreateWindow(name);
    } finally {
      Browser.createContext = createContext;
    }
  },

  // GLUT added them in glutInit, in the capture phase.
  webTakePointerFromGlut__deps: ['$webGlutPointerListeners'],
  webTakePointerFromGlut: function () {
    webGlutPointerListeners().forEach(([type, , handler]) => window.removeEventListener(type, handler, true));
  },
});
