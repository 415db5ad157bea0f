#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "app/display.h"
#include "app/globals.h"
#include "app/start_state.h"
#include "app/startup_gl.h"
#include "app/view.h"
#include "headless_gl.h"
#include "headless_swap.h"
#include "image_fixtures.h"
#include "sim/step.h"

STRANDIX_SWAP_IS_FINISH

namespace {

// One display pass of the settled rope in a window-sized software-rendered
// context, the floor textured, the cursor over the rope (hover pick); the
// swap replaced by waiting for the drawing to finish.
void BM_DisplayPass(benchmark::State& state) {
    HeadlessGL gl(WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!gl.ok()) {
        state.SkipWithError(gl.why());
        return;
    }
    setStartupGlState();
    resetToStartState();
    for (int f = 0; f < 1500; ++f)
        advanceFrame(scene, passSign, frameCount);
    // A 256 x 256 checkered floor tile, read by the program's PNG reader.
    std::vector<uint32_t> tile(256 * 256);
    for (int k = 0; k < 256 * 256; ++k)
        tile[k] = ((k / 256 / 32 + k % 256 / 32) % 2) ? 0xff808080u : 0xffe0e0e0u;
    TempDir dir;
    if (!writePng(dir.path("tile.png"), rgbPng(256, 256, tile)) ||
        scene.floorTexture.load(dir.path("tile.png").c_str()) != 0) {
        state.SkipWithError("floor tile not loaded");
        return;
    }
    camera.updateEye();
    mouseX = VIEW_CENTRE_X;
    mouseY = VIEW_CENTRE_Y + 30;
    for (auto _ : state)
        onDisplay();
}

} // namespace

BENCHMARK(BM_DisplayPass)->Unit(benchmark::kMicrosecond)->UseRealTime();
