#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headless_gl.h"
#include "image_fixtures.h"
#include "texture/texture.h"

namespace {

constexpr int SIZE = 1024;

// A picture with detail everywhere, so that neither format compresses it to
// nothing: smooth gradients crossed by a fine pattern.
std::vector<uint32_t> picture() {
    std::vector<uint32_t> words(SIZE * SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            uint32_t r = (x / 4) & 0xff, g = (y / 4) & 0xff, b = ((x * 7) ^ (y * 13)) & 0xff;
            words[y * SIZE + x] = r | g << 8 | b << 16 | 0xff000000u;
        }
    }
    return words;
}

struct Files {
    TempDir dir;
    std::string png = dir.path("picture.png");
    std::string jpeg = dir.path("picture.jpg");
    bool ok = false;
    Files() {
        std::vector<uint32_t> words = picture();
        JpegFixture jpg;
        jpg.width = SIZE;
        jpg.height = SIZE;
        jpg.quality = 90;
        jpg.fullChroma = false;
        jpg.samples.resize(size_t(SIZE) * SIZE * 3);
        for (size_t k = 0; k < words.size(); ++k) {
            jpg.samples[3 * k] = words[k] & 0xff;
            jpg.samples[3 * k + 1] = (words[k] >> 8) & 0xff;
            jpg.samples[3 * k + 2] = (words[k] >> 16) & 0xff;
        }
        ok = writePng(png, rgbPng(SIZE, SIZE, words)) && writeJpeg(jpeg, jpg);
    }
};

// Reading the file into a fresh texture's canvas and uploading it; the GL
// texture is deleted after each load so that they do not pile up.
void loadBenchmark(benchmark::State& state, bool png) {
    HeadlessGL gl(64, 64);
    if (!gl.ok()) {
        state.SkipWithError(gl.why());
        return;
    }
    static const Files files;
    if (!files.ok) {
        state.SkipWithError("could not write the pictures");
        return;
    }
    const std::string& path = png ? files.png : files.jpeg;
    for (auto _ : state) {
        Texture texture;
        if (texture.load(path.c_str()) != 0) {
            state.SkipWithError("load failed");
            return;
        }
        glDeleteTextures(1, &texture.glName);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SIZE * SIZE * 4);
}

void BM_LoadPng1024(benchmark::State& state) {
    loadBenchmark(state, true);
}
void BM_LoadJpeg1024(benchmark::State& state) {
    loadBenchmark(state, false);
}

} // namespace

BENCHMARK(BM_LoadPng1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadJpeg1024)->Unit(benchmark::kMillisecond)->UseRealTime();
