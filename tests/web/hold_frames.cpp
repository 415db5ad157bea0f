// Preloaded into the desktop program for a picture at a known frame: after
// STRANDIX_HOLD_FRAME idle calls (simulation frames) it stops calling the
// program's idle callback, so the window keeps showing that frame. Says
// "held after SECONDS s" on the standard error stream when it gets there,
// counting from the first frame.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void (*programIdle)() = nullptr;
int frames = 0;
int holdFrame = 0;
std::chrono::steady_clock::time_point start;

void heldIdle() {
    if (frames < holdFrame) {
        if (frames == 0)
            start = std::chrono::steady_clock::now();
        ++frames;
        programIdle();
        if (frames == holdFrame) {
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::fprintf(stderr, "held after %.3f s\n", took.count());
        }
        return;
    }
    usleep(10000);
}

} // namespace

extern "C" void glutIdleFunc(void (*callback)()) {
    using Register = void (*)(void (*)());
    static Register next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "glutIdleFunc"));
    const char* hold = std::getenv("STRANDIX_HOLD_FRAME");
    holdFrame = hold ? std::atoi(hold) : 0;
    programIdle = callback;
    next(callback ? heldIdle : nullptr);
}
