// Prints the mouse events of one golden session, for the browser to replay:
// "frame kind button x y" a line, kind one of press, release, motion, passive.
// print_session_events SESSION
#include <cstdio>
#include <cstring>

#include "sessions.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: print_session_events SESSION\n");
        return 2;
    }
    for (const Session& session : goldenSessions()) {
        if (session.name != argv[1])
            continue;
        for (const SessionEvent& e : session.events) {
            const char* kind = e.kind == SessionEvent::Press     ? "press"
                               : e.kind == SessionEvent::Release ? "release"
                               : e.kind == SessionEvent::Motion  ? "motion"
                               : e.kind == SessionEvent::Passive ? "passive"
                                                                 : nullptr;
            if (kind) // the checks of what the script grabbed are the native test's
                std::printf("%d %s %d %d %d\n", e.frame, kind, e.button, e.x, e.y);
        }
        return 0;
    }
    std::fprintf(stderr, "no session %s\n", argv[1]);
    return 2;
}
