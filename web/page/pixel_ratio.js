'use strict';
// The backing store: the canvas as many device pixels as it covers, so that
// a dense screen gets a crisp picture. The program keeps its 800 x 600
// window: the browser layer scales the viewport, points and pointer
// (web/gl/canvas_scale.cpp, web/glue/input.cpp). Fitted before the GL
// context is made (loading.js), when it costs nothing, and again whenever the
// canvas's place or the screen changes.
function fitBackingStore() {
  const rect = canvas.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(rect.width * ratio));
  const height = Math.max(1, Math.round(rect.height * ratio));
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
}
new ResizeObserver(fitBackingStore).observe(canvas);
// devicePixelRatio changes (a window moved to another screen, a zoom): this
// query stops matching, and the next one waits for the new ratio.
function watchPixelRatio() {
  const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
  query.addEventListener('change', () => {
    fitBackingStore();
    watchPixelRatio();
  }, { once: true });
}
watchPixelRatio();
