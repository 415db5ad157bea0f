// WebGL draw calls of the page's display passes, counted at the context: each
// call is put down to the program's frame count when it is made (a display
// pass draws before its simulation frame counts up). Resolves with the mean
// and the largest count per frame over the next `frames` whole frames.
export async function drawCalls(page, frames) {
  const start = await page.eval(`(() => {
    const counts = (window.strandixDrawCalls = new Map());
    const wrapped = (window.strandixDrawCallsUndo = []);
    for (const ctx of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
      if (!ctx) continue;
      for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
        const real = ctx.prototype[name];
        if (!real) continue;
        ctx.prototype[name] = function (...args) {
          const f = Module._webFrameCount();
          counts.set(f, (counts.get(f) ?? 0) + 1);
          return real.apply(this, args);
        };
        wrapped.push([ctx.prototype, name, real]);
      }
    }
    return Module._webFrameCount();
  })()`);
  await page.waitFor(`Module._webFrameCount() >= ${start + frames + 2}`);
  const counts = await page.eval(`(() => {
    for (const [proto, name, real] of window.strandixDrawCallsUndo) proto[name] = real;
    const out = [];
    for (let f = ${start + 1}; f <= ${start + frames}; ++f) out.push(window.strandixDrawCalls.get(f) ?? 0);
    return out;
  })()`);
  return {
    mean: counts.reduce((a, b) => a + b, 0) / counts.length,
    max: Math.max(...counts),
    min: Math.min(...counts),
  };
}
