// Edges aside: a pixel is an edge when a pixel next to it (of the 3 x 3
// around it) differs from it by more than EDGE_STEP levels in a channel of
// the reference picture: the outlines of the tube, the shadows, the floor and
// its tiles' lines, the end points and lines and the cursor, where the two
// rasterisers may put the boundary half a pixel apart. Every other pixel is
// inside (the rope, the floor, the shadows, the sky).
//
// The pictures as decodePng gives them (browser.mjs).
export const EDGE_STEP = 24;
export const INSIDE_LEVELS = 2;

// How far a picture is from a reference picture (the desktop's): the share
// of all pixels more than INSIDE_LEVELS apart, and inside (edges aside) the
// largest difference and how many pixels are further apart than
// INSIDE_LEVELS.
export function pictureDistance(desktop, page) {
  const { width, height } = desktop;
  const at = (img, x, y, c) => img.rgb[(y * width + x) * 3 + c];
  let far = 0;
  let insideFar = 0;
  let insideMax = 0;
  let inside = 0;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(at(desktop, x, y, c) - at(page, x, y, c)));
      if (d > INSIDE_LEVELS) ++far;
      let edge = false;
      for (let dy = -1; dy <= 1 && !edge; ++dy)
        for (let dx = -1; dx <= 1 && !edge; ++dx) {
          const qx = x + dx;
          const qy = y + dy;
          if (qx < 0 || qy < 0 || qx >= width || qy >= height) continue;
          for (let c = 0; c < 3; ++c)
            if (Math.abs(at(desktop, qx, qy, c) - at(desktop, x, y, c)) > EDGE_STEP) edge = true;
        }
      if (edge) continue;
      ++inside;
      insideMax = Math.max(insideMax, d);
      if (d > INSIDE_LEVELS) ++insideFar;
    }
  return { farShare: far / (width * height), far, inside, insideMax, insideFar };
}
