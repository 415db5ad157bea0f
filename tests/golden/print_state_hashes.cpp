// Prints the state hashes of every golden session, run through the program's
// own idle step, in the format of the kept file. scripts/golden-update
// writes them there.
#include <cstdio>
#include <string>

#include "sessions.h"

int main() {
    int status = 0;
    for (const Session& session : goldenSessions()) {
        std::string error;
        for (const StateCheck& check : runSession(session, error))
            std::printf("%s\n", formatStateCheck(check).c_str());
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}
