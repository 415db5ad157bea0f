// Preloaded into the desktop program so that scripts can follow its frames
// and stop it at chosen ones. It wraps the idle callback the program
// registers (one call = one simulation frame) and works in the folder named
// by STRANDIX_HOLD_DIR:
//   frame    the number of frames run so far, rewritten after every frame;
//   held-N   written once frame N is on the screen, when N is one of the
//            frames listed in STRANDIX_HOLD_FRAMES (ascending); it holds the
//            seconds frames 1 to N took. The program then runs no further
//            frame, so the window keeps showing frame N, until
//   go-N     appears (the script writes it) and the program goes on to the
//            next listed frame. After the last one it holds for good.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void (*programIdle)() = nullptr;
std::string dir;
std::vector<long> holds;
std::size_t nextHold = 0;
bool announced = false;
long frames = 0;
std::chrono::steady_clock::time_point start;

// Written under another name and renamed, so that a reader sees the old
// content or the new, never a part.
void writeFile(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr)
        return;
    std::fputs(text.c_str(), file);
    if (std::fclose(file) == 0)
        std::rename(partial.c_str(), path.c_str());
}

bool exists(const std::string& name) {
    return access((dir + "/" + name).c_str(), F_OK) == 0;
}

void wrappedIdle() {
    if (nextHold < holds.size() && frames == holds[nextHold]) {
        const std::string n = std::to_string(frames);
        if (!announced) {
            // This call comes after the display pass of the held frame; once
            // the X server has taken everything that pass sent, a screenshot
            // shows it.
            glFinish();
            if (Display* display = glXGetCurrentDisplay())
                XSync(display, False);
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f\n", took.count());
            writeFile("held-" + n, seconds);
            announced = true;
        }
        if (!exists("go-" + n)) {
            usleep(2000);
            return;
        }
        ++nextHold;
        announced = false;
    }
    if (frames == 0)
        start = std::chrono::steady_clock::now();
    programIdle();
    ++frames;
    writeFile("frame", std::to_string(frames) + "\n");
}

} // namespace

extern "C" void glutIdleFunc(void (*callback)()) {
    using Register = void (*)(void (*)());
    static Register next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "glutIdleFunc"));
    const char* folder = std::getenv("STRANDIX_HOLD_DIR");
    if (folder == nullptr || callback == nullptr) {
        next(callback);
        return;
    }
    dir = folder;
    holds.clear();
    std::istringstream list(
        std::getenv("STRANDIX_HOLD_FRAMES") ? std::getenv("STRANDIX_HOLD_FRAMES") : "");
    for (long n; list >> n;)
        holds.push_back(n);
    programIdle = callback;
    next(wrappedIdle);
}
