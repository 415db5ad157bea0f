// Correctly rounded sine, cosine and tangent against the C library's, on the
// same random arguments: the common range [0, 2 pi] and large ones (the
// reduction by 2/pi then reaches far into its bits). Also what the program's
// trigonometry costs in one display pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/globals.h"
#include "app/picking.h"
#include "trig/trig.h"

namespace {

constexpr int ARGUMENTS = 4096;

const std::vector<double>& commonRange() {
    static const std::vector<double> xs = [] {
        std::mt19937_64 g(1);
        std::vector<double> v(ARGUMENTS);
        for (double& x : v)
            x = std::uniform_real_distribution<double>(0.0, 6.283185307179586)(g);
        return v;
    }();
    return xs;
}

// |x| from 2^20 to 2^1000, exponents spread evenly.
const std::vector<double>& largeRange() {
    static const std::vector<double> xs = [] {
        std::mt19937_64 g(2);
        std::vector<double> v(ARGUMENTS);
        for (double& x : v)
            x = std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(g),
                           std::uniform_int_distribution<int>(20, 1000)(g));
        return v;
    }();
    return xs;
}

const std::vector<double>& argumentsFor(const benchmark::State& state) {
    return state.range(0) == 0 ? commonRange() : largeRange();
}

template <double (*F)(double)> void perCall(benchmark::State& state) {
    const std::vector<double>& xs = argumentsFor(state);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(F(xs[i]));
        i = (i + 1) % xs.size();
    }
    state.SetLabel(state.range(0) == 0 ? "[0, 2pi]" : "2^20..2^1000");
}

double libcSin(double x) {
    return std::sin(x);
}
double libcCos(double x) {
    return std::cos(x);
}
double libcTan(double x) {
    return std::tan(x);
}

void roundedSincosCall(benchmark::State& state) {
    const std::vector<double>& xs = argumentsFor(state);
    size_t i = 0;
    for (auto _ : state) {
        double s, c;
        roundedSincos(xs[i], s, c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        i = (i + 1) % xs.size();
    }
}

void libcSincosCall(benchmark::State& state) {
    const std::vector<double>& xs = argumentsFor(state);
    size_t i = 0;
    for (auto _ : state) {
        double s = std::sin(xs[i]), c = std::cos(xs[i]);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        i = (i + 1) % xs.size();
    }
}

BENCHMARK(perCall<libcSin>)->Name("Trig/libcSin")->Arg(0)->Arg(1);
BENCHMARK(perCall<roundedSin>)->Name("Trig/roundedSin")->Arg(0)->Arg(1);
BENCHMARK(perCall<libcCos>)->Name("Trig/libcCos")->Arg(0)->Arg(1);
BENCHMARK(perCall<roundedCos>)->Name("Trig/roundedCos")->Arg(0)->Arg(1);
BENCHMARK(perCall<libcTan>)->Name("Trig/libcTan")->Arg(0)->Arg(1);
BENCHMARK(perCall<roundedTan>)->Name("Trig/roundedTan")->Arg(0)->Arg(1);
BENCHMARK(libcSincosCall)->Name("Trig/libcSinAndCos")->Arg(0)->Arg(1);
BENCHMARK(roundedSincosCall)->Name("Trig/roundedSincos")->Arg(0)->Arg(1);

// The trigonometry of one display pass during an orbit: the mouse ray (two
// rotations; the field of view's tangent is worked out once per run), the eye
// for each of the two views, and the light; with the camera moving as an
// orbit moves it.
void trigPerDisplayPass(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        camera.theta = -0.005 * (frame % 400);
        camera.phi = 0.01 + 0.005 * (frame % 300);
        mouseX = 400 + frame % 50;
        mouseY = 300 - frame % 40;
        benchmark::DoNotOptimize(computeMouseRay());
        camera.updateEye();
        camera.updateEye();
        double s, c;
        roundedSincos(0.01 * frame, s, c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(camera.eye);
        ++frame;
    }
}
BENCHMARK(trigPerDisplayPass)->Name("Trig/perDisplayPass");

} // namespace
