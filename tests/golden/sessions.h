#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/recording.h"

// The scripts the golden recordings (recordings/) are made from, and the
// kept hashes (state_hashes.txt) the recordings must reproduce.

struct SessionEvent {
    enum Kind { Press, Release, Motion, Passive, ExpectDrag };
    int frame; // delivered before this frame's display pass
    Kind kind;
    int button; // GLUT button for Press and Release
    int x, y;   // window coordinates; for ExpectDrag, x is the node
};

struct Session {
    std::string name;
    int frames;
    std::vector<int> checkedFrames; // hashes taken after this many idle steps
    std::vector<SessionEvent> events;
};

struct StateCheck {
    std::string session;
    int frame;
    uint64_t hash;
};

const std::vector<Session>& goldenSessions();

// The session as a recording (the replay format): its input events, run
// through the replay core from the start state, with the hashes the format
// keeps. A failed ExpectDrag (the script did not grab the node it meant to)
// goes to error; with `checks`, the hash at each checked frame goes there.
Recording recordSession(const Session& session, std::string& error,
                        std::vector<StateCheck>* checks = nullptr);

// A file's bytes (none when it cannot be read).
std::vector<uint8_t> fileBytes(const std::string& path);
// A recording file, either form, through the one reader; `problem` says why
// when it does not read.
Recording readRecordingFile(const std::string& path, std::string& problem);

// The kept values: "session frame 0xhash" lines, # comments.
std::vector<StateCheck> readStateChecks(const std::string& path);
std::string formatStateCheck(const StateCheck& check);

// The rope's digest (replay/rope_digest.h) of the kept values, in their order.
uint32_t ropeDigest(const std::vector<StateCheck>& kept);
