#include <gtest/gtest.h>

#include <GL/gl.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/display.h"
#include "app/globals.h"
#include "app/start_state.h"
#include "app/startup_gl.h"
#include "app/view.h"
#include "headless_gl.h"
#include "headless_swap.h"
#include "sim/step.h"

STRANDIX_SWAP_IS_FINISH

// Every way of calling the global operator new in this program goes through
// these, and is counted while counting is on. The software GL driver is C++
// too (its shader compiler) and allocates through the same operator new when
// it meets a state it has not compiled for; those calls, recognised by a
// driver library on the call stack, are counted apart.
namespace {
std::atomic<long> allocations{0};
std::atomic<long> driverAllocations{0};
std::atomic<bool> counting{false};

bool insideGlDriver() {
    void* frames[128];
    int n = backtrace(frames, 128);
    for (int k = 0; k < n; ++k) {
        Dl_info info;
        if (dladdr(frames[k], &info) && info.dli_fname &&
            (std::strstr(info.dli_fname, "/dri/") || std::strstr(info.dli_fname, "libLLVM") ||
             std::strstr(info.dli_fname, "libgallium") || std::strstr(info.dli_fname, "_mesa")))
            return true;
    }
    return false;
}

void* allocate(std::size_t size, std::size_t alignment) {
    if (counting) {
        counting = false; // the stack walk may allocate
        ++(insideGlDriver() ? driverAllocations : allocations);
        counting = true;
    }
    if (size == 0)
        size = 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
} // namespace

void* operator new(std::size_t n) {
    if (void* p = allocate(n, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = allocate(n, static_cast<std::size_t>(a)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

// Frames of a session: hovering, an interior node dragged, then an end node.
void sessionFrame(int k, bool draw) {
    if (k % 50 == 10) {
        scene.dragging = true;
        scene.pickedIndex = k % 100 == 10 ? 64 : 0;
        scene.grabPoint = scene.positions[scene.pickedIndex];
    }
    if (k % 50 == 40)
        scene.dragging = false;
    mouseX = 300 + (k * 7) % 200;
    mouseY = 250 + (k * 3) % 150;
    advanceFrame(scene, passSign, frameCount);
    if (draw)
        onDisplay();
    else if (scene.dragging)
        scene.dragTarget = Vec3(mouseX / 40.0 - 10.0, -10.0, mouseY / 60.0);
}

long allocationsOver(int frames, bool draw) {
    // The first frames may set things up once; the count starts after them.
    for (int k = 0; k < 5; ++k)
        sessionFrame(k, draw);
    allocations = 0;
    driverAllocations = 0;
    counting = true;
    for (int k = 5; k < 5 + frames; ++k)
        sessionFrame(k, draw);
    counting = false;
    return allocations;
}

TEST(NoAllocation, HundredFramesOfSimulation) {
    // The counter sees allocations at all.
    counting = true;
    int* volatile probe = new int(1);
    delete probe;
    counting = false;
    ASSERT_EQ(allocations, 1);

    resetToStartState();
    EXPECT_EQ(allocationsOver(100, false), 0);
}

TEST(NoAllocation, HundredFramesOfSimulationAndDrawing) {
    HeadlessGL gl(WINDOW_WIDTH, WINDOW_HEIGHT);
    ASSERT_TRUE(gl.ok()) << gl.why();
    setStartupGlState();
    resetToStartState();
    EXPECT_EQ(allocationsOver(100, true), 0);
    std::printf("GL driver allocations over the same frames: %ld\n", driverAllocations.load());
}

} // namespace
