// WebGL calls of the page's display passes, counted at the context: each
// call is put down to the program's frame count when it is made (a display
// pass draws before its simulation frame counts up).

// Over the next `frames` whole frames, the amount a frame of the calls
// `names` of either WebGL context came to, each call counting what
// `amount` (the source of a function of the call's name and arguments, run
// in the page) says: their mean, largest and smallest.
export async function countPerFrame(page, frames, names, amount) {
  const start = await page.eval(`(() => {
    const counts = (window.strandixCounts = new Map());
    const wrapped = (window.strandixCountsUndo = []);
    const amount = ${amount};
    for (const ctx of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
      if (!ctx) continue;
      for (const name of ${JSON.stringify(names)}) {
        const real = ctx.prototype[name];
        if (!real) continue;
        ctx.prototype[name] = function (...args) {
          const f = Module._webFrameCount();
          counts.set(f, (counts.get(f) ?? 0) + amount(name, args));
          return real.apply(this, args);
        };
        wrapped.push([ctx.prototype, name, real]);
      }
    }
    return Module._webFrameCount();
  })()`);
  await page.waitFor(`Module._webFrameCount() >= ${start + frames + 2}`);
  const counts = await page.eval(`(() => {
    for (const [proto, name, real] of window.strandixCountsUndo) proto[name] = real;
    const out = [];
    for (let f = ${start + 1}; f <= ${start + frames}; ++f) out.push(window.strandixCounts.get(f) ?? 0);
    return out;
  })()`);
  return {
    mean: counts.reduce((a, b) => a + b, 0) / counts.length,
    max: Math.max(...counts),
    min: Math.min(...counts),
  };
}

// Draw calls a frame.
export function drawCalls(page, frames) {
  return countPerFrame(page, frames,
    ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements'], '() => 1');
}
