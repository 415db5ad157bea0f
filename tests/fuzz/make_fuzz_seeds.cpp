// Writes the fuzzers' seed corpus into OUT/png and OUT/jpeg: one small file of
// every kind the reader tests use, so fuzzing starts from every decoder path.
// Usage: make_fuzz_seeds OUT
#include <png.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const std::string pngDir = out + "/png", jpegDir = out + "/jpeg";
    // mkdir makes one level at a time, so OUT comes before its subfolders and its own parent must
    // already exist. For a folder already there mkdir only fails, which is ignored, so a second
    // run can write into the same tree.
    mkdir(out.c_str(), 0755);
    mkdir(pngDir.c_str(), 0755);
    mkdir(jpegDir.c_str(), 0755);
    // Gathers every writer's result through &=, which does not short-circuit: after one failure
    // the later seeds are still written.
    bool ok = true;

    // Below 8 bits the rows end inside a byte: 17 pixels of 1 bit take 3 bytes with 7 bits spare,
    // 9 pixels of 4 bits take 5 bytes with 4 spare.
    struct {
        const char* name;
        PngFixture fixture;
    } pngs[] = {
        {"rgb8", patternPng(13, 9, PNG_COLOR_TYPE_RGB, 8)},
        {"rgba8", patternPng(13, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8)},
        {"rgba16", patternPng(7, 5, PNG_COLOR_TYPE_RGB_ALPHA, 16)},
        {"rgb16", patternPng(7, 5, PNG_COLOR_TYPE_RGB, 16)},
        {"grey1", patternPng(17, 3, PNG_COLOR_TYPE_GRAY, 1)},
        {"grey2", patternPng(9, 3, PNG_COLOR_TYPE_GRAY, 2)},
        {"grey4", patternPng(9, 3, PNG_COLOR_TYPE_GRAY, 4)},
        {"grey8", patternPng(9, 3, PNG_COLOR_TYPE_GRAY, 8)},
        {"grey16", patternPng(9, 3, PNG_COLOR_TYPE_GRAY, 16)},
        {"greyalpha8", patternPng(9, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8)},
        {"greyalpha16", patternPng(9, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 16)},
        {"palette8", patternPng(11, 6, PNG_COLOR_TYPE_PALETTE, 8)},
        {"palette2", patternPng(11, 6, PNG_COLOR_TYPE_PALETTE, 2)},
        {"one", patternPng(1, 1, PNG_COLOR_TYPE_RGB, 8)},
    };
    for (auto& p : pngs)
        ok &= writePng(pngDir + "/" + p.name + ".png", p.fixture);

    PngFixture paletteTrns = patternPng(11, 6, PNG_COLOR_TYPE_PALETTE, 8);
    // 256 is the number of indices 8 bits can name, so each possible index has its own alpha.
    paletteTrns.paletteAlpha = patternBytes(256, 9);
    ok &= writePng(pngDir + "/palette-trns.png", paletteTrns);
    PngFixture greyTrns = patternPng(9, 3, PNG_COLOR_TYPE_GRAY, 8);
    greyTrns.hasTransparentColour = true;
    // A grey pixel has a single sample, so one value is set here and three for RGB below.
    greyTrns.transparentRed = 37;
    ok &= writePng(pngDir + "/grey-trns.png", greyTrns);
    PngFixture rgbTrns = patternPng(9, 3, PNG_COLOR_TYPE_RGB, 8);
    rgbTrns.hasTransparentColour = true;
    rgbTrns.transparentRed = 1;
    rgbTrns.transparentGreen = 2;
    rgbTrns.transparentBlue = 3;
    ok &= writePng(pngDir + "/rgb-trns.png", rgbTrns);
    // Interlacing works on 8 by 8 tiles; 21 is 2 * 8 + 5 and 19 is 2 * 8 + 3, so the right and
    // bottom tiles are partial.
    PngFixture interlaced = patternPng(21, 19, PNG_COLOR_TYPE_RGB_ALPHA, 8);
    interlaced.interlaced = true;
    ok &= writePng(pngDir + "/interlaced.png", interlaced);
    PngFixture gamma = patternPng(8, 8, PNG_COLOR_TYPE_RGB, 8);
    gamma.gamma = 0.45455;
    ok &= writePng(pngDir + "/gamma.png", gamma);
    // Reads back rgba8.png, so it must follow the loop that writes the table.
    ok &= writeTruncatedCopy(pngDir + "/rgba8.png", pngDir + "/cut.png", 70);
    ok &= writePngHeaderOnly(pngDir + "/header-only.png", 300, 200);
    // A megabyte of zeros after the only row, in the same stream.
    ok &= writePngWithTail(pngDir + "/stream-tail.png", patternPng(1, 1, PNG_COLOR_TYPE_RGB, 8),
                           1u << 20);

    // The first colour space is that of the pixels handed in, the second the one stored; the last
    // number is the samples per input pixel, so CMYK takes 4.
    struct {
        const char* name;
        JpegFixture fixture;
    } jpegs[] = {
        {"rgb", patternJpeg(17, 11, JCS_RGB, JCS_YCbCr, 3)},
        {"grey", patternJpeg(17, 11, JCS_GRAYSCALE, JCS_GRAYSCALE, 1)},
        {"cmyk", patternJpeg(9, 7, JCS_CMYK, JCS_CMYK, 4)},
        {"ycck", patternJpeg(9, 7, JCS_CMYK, JCS_YCCK, 4)},
        {"rgb-plain", patternJpeg(9, 7, JCS_RGB, JCS_RGB, 3)},
    };
    for (auto& j : jpegs)
        ok &= writeJpeg(jpegDir + "/" + j.name + ".jpg", j.fixture);
    JpegFixture progressive = patternJpeg(33, 17, JCS_RGB, JCS_YCbCr, 3);
    progressive.progressive = true;
    ok &= writeJpeg(jpegDir + "/progressive.jpg", progressive);
    // With libjpeg's usual 2 by 2 chroma subsampling a coded block covers 16 by 16 pixels, so 33
    // by 17 needs 3 by 2 blocks, the last ones mostly padding.
    JpegFixture subsampled = patternJpeg(33, 17, JCS_RGB, JCS_YCbCr, 3);
    subsampled.fullChroma = false;
    subsampled.quality = 50;
    ok &= writeJpeg(jpegDir + "/subsampled.jpg", subsampled);
    ok &= writeTruncatedCopy(jpegDir + "/rgb.jpg", jpegDir + "/cut.jpg", 400);
    ok &= writeJpegTablesOnly(jpegDir + "/tables-only.jpg");

    if (!ok)
        std::fprintf(stderr, "could not write every seed\n");
    // 1 means a seed failed, 2 (above) a wrong call.
    return ok ? 0 : 1;
}
