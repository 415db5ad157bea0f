// Prints the state hashes of every golden session at its checked frames, in
// the format of the kept file, and with a folder named, writes each session's
// recording there (NAME.strx). scripts/golden-update writes both into the
// tree.
// print_state_hashes [RECORDINGS_DIR]
#include <cstdio>
#include <string>

#include "replay/recording_binary.h"
#include "sessions.h"

int main(int argc, char** argv) {
    int status = 0;
    for (const Session& session : goldenSessions()) {
        std::string error;
        std::vector<StateCheck> checks;
        const Recording recording = recordSession(session, error, &checks);
        for (const StateCheck& check : checks)
            std::printf("%s\n", formatStateCheck(check).c_str());
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 1;
        }
        if (argc > 1) {
            const std::string path = std::string(argv[1]) + "/" + session.name + ".strx";
            const std::vector<uint8_t> bytes = encodeRecording(recording);
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
                std::fclose(f) != 0) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return status;
}
