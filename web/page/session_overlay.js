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

    function sample() {
      return {
        at: performance.now(),
        passes: Module._webFrameTimes(0),
        displayMs: Module._webFrameTimes(1),
        frames: Module._webFrameTimes(2),
        simulationMs: Module._webFrameTimes(3),
        calls: drawCalls.calls,
      };
    }
    function update() {
      const now = sample();
      if (last && !box.hidden) {
        const passes = now.passes - last.passes;
        const frames = now.frames - last.frames;
        const per = (value, count) => (count > 0 ? (value / count).toFixed(2) : '–');
        box.textContent = [
          `fps          ${((1000 * passes) / (now.at - last.at)).toFixed(1)}`,
          `simulation   ${per(now.simulationMs - last.simulationMs, frames)} ms`,
          `display pass ${per(now.displayMs - last.displayMs, passes)} ms`,
          `draw calls   ${passes > 0 ? Math.round((now.calls - last.calls) / passes) : '–'}`,
          `frame        ${Module._webFrameCount()}`,
          `hash         ${stateHashText()}`,
        ].join('\n');
      }
      last = now;
    }
    setInterval(update, PERIOD_MS);
    return {
      toggle() {
        box.hidden = !box.hidden;
        update();
      },
      shown: () => !box.hidden,
    };
  }

  return { start: startOverlay, stateHashText };
})();
