// How finely each engine's WebGL places a vertex: a pair of triangles whose
// varying goes from 0 to 1 over one pixel, moved right by 1/256 of a pixel
// 64 times; the pixel under it reads one level less at each step where the
// rasteriser keeps 8 bits below the pixel, and changes only every 16 steps
// where it keeps 4.
// node bench/web_subpixel.mjs
import { ENGINES, launch } from '../tests/web/browser.mjs';

for (const engine of ENGINES) {
  const { browser, close } = await launch(engine);
  try {
    const tab = await browser.newPage();
    await tab.setContent('<canvas id="c" width="200" height="8"></canvas>');
    const r = await tab.evaluate(() => {
      const gl = document.getElementById('c').getContext('webgl', { antialias: false });
      const vs = 'attribute vec3 p; varying float v; void main(){ v = p.z; gl_Position = vec4(p.xy, 0.0, 1.0); }';
      const fs = 'precision highp float; varying float v; void main(){ gl_FragColor = vec4(v, 0.0, 0.0, 1.0); }';
      const sh = (t, s) => { const o = gl.createShader(t); gl.shaderSource(o, s); gl.compileShader(o); return o; };
      const pr = gl.createProgram(); gl.attachShader(pr, sh(gl.VERTEX_SHADER, vs)); gl.attachShader(pr, sh(gl.FRAGMENT_SHADER, fs));
      gl.bindAttribLocation(pr, 0, 'p'); gl.linkProgram(pr); gl.useProgram(pr);
      const b = gl.createBuffer(); gl.bindBuffer(gl.ARRAY_BUFFER, b);
      gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 0, 0);
      const ndc = (px) => px / 100 - 1; // window x in pixels to NDC (width 200)
      const out = [];
      for (let k = 0; k < 64; ++k) {
        const x0 = 100 + k / 256;
        // v = 0 at x0, 1 at x0 + 1 px, the same all the way up
        const d = new Float32Array([ndc(x0), -3, 0, ndc(x0 + 1), -3, 1, ndc(x0), 3, 0,
                                    ndc(x0 + 1), -3, 1, ndc(x0 + 1), 3, 1, ndc(x0), 3, 0]);
        gl.clear(gl.COLOR_BUFFER_BIT);
        gl.bufferData(gl.ARRAY_BUFFER, d, gl.STREAM_DRAW);
        gl.drawArrays(gl.TRIANGLES, 0, 6);
        const px = new Uint8Array(4);
        gl.readPixels(100, 4, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
        out.push(px[0]);
      }
      return out;
    });
    console.log(`${engine}: red at pixel 100 with the edge at 100 + k/256, k = 0 to 63: ${r.join(' ')}`);
  } finally {
    await close();
  }
}
