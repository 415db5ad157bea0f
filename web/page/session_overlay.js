'use strict';
// The overlay over the picture, shown or hidden by the visitor: frames per
// second, the simulation's and the display pass's time per frame, WebGL draw
// calls per display pass, the frame number and the state hash, so that two
// visitors can compare their ropes. Figures over the last half second.
const sessionOverlay = (() => {
  const PERIOD_MS = 500;

  function stateHashText() {
    return BigInt.asUintN(64, Module._webStateHash()).toString(16).padStart(16, '0');
  }

  // Counts the program's WebGL draw calls at its context; the prototype's
  // method is looked up at each call, so that another counter there still sees
  // them.
  function countDrawCalls() {
    const gl = Module.ctx;
    const counter = { calls: 0 };
    if (!gl) return counter;
    for (const name of ['drawArrays', 'drawElements']) {
      gl[name] = function (...args) {
        counter.calls += 1;
        return Object.getPrototypeOf(gl)[name].apply(gl, args);
      };
    }
    return counter;
  }

  function startOverlay(view) {
    const box = document.createElement('pre');
    box.id = 'session-overlay';
    box.hidden = true;
    box.setAttribute('aria-live', 'off');
    view.append(box);
    const drawCalls = countDrawCalls();
    let last = null;
    let latest = null;

    // The session's totals since load (readSession), and the draw calls.
    function sample(figures, at) {
      return {
        at,
        frame: figures.frame,
        waiting: figures.running !== 1 && figures.seeking !== 1,
        passes: figures.displayPasses,
        displayMs: figures.displayMs,
        frames: figures.simulationFrames,
        simulationMs: figures.simulationMs,
        calls: drawCalls.calls,
      };
    }
    // The rates over the last whole period: what a frame costs, not one
    // frame's noise.
    let rates = null;
    function ratesOf(now) {
      const passes = now.passes - last.passes;
      const frames = now.frames - last.frames;
      const per = (value, count) => (count > 0 ? (value / count).toFixed(2) : '–');
      // Paused, no frame is drawn: the rate would read 0.
      const fps = now.waiting ? 'paused' : now.at > last.at ? ((1000 * passes) / (now.at - last.at)).toFixed(1) : '–';
      return [
        `fps          ${fps}`,
        `simulation   ${per(now.simulationMs - last.simulationMs, frames)} ms`,
        `display pass ${per(now.displayMs - last.displayMs, passes)} ms`,
        `draw calls   ${passes > 0 ? Math.round((now.calls - last.calls) / passes) : '–'}`,
      ];
    }
    // The frame and hash as the timeline shows them, from the same read.
    function write(now) {
      const text = [
        ...(rates ?? ratesOf(now)),
        `frame        ${now.frame}`,
        `hash         ${stateHashText()}`,
      ].join('\n');
      if (box.textContent !== text) box.textContent = text;
    }
    // From the page's one read per animation frame: written whenever the
    // timeline's place is (`due`), its rates renewed every PERIOD_MS.
    function show(figures, due, at) {
      latest = sample(figures, at);
      if (last === null) last = latest;
      if (!due) return;
      // Paused or run again, a period starts there.
      if (latest.waiting !== last.waiting) {
        last = latest;
        rates = latest.waiting ? ratesOf(latest) : null;
      } else if (at - last.at >= PERIOD_MS) {
        rates = ratesOf(latest);
        last = latest;
      }
      if (!box.hidden) write(latest);
    }
    return {
      show,
      toggle() {
        box.hidden = !box.hidden;
        if (!box.hidden && latest) write(latest);
      },
      shown: () => !box.hidden,
    };
  }

  return { start: startOverlay, stateHashText };
})();
