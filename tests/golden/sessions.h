#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/step.h"

// Scripted runs of the program without a window: mouse callbacks, then the
// display pass's ray and pick-and-drag step, then the idle step, frame by
// frame, from the program's start state.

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

// Runs a session through the program's own idle step, or with every vector
// step at the given level. Returns the hash at each checked frame; a failed
// ExpectDrag (the script did not grab the node it meant to) goes to error.
std::vector<StateCheck> runSession(const Session& session, std::string& error);
std::vector<StateCheck> runSession(const Session& session, const SubstepPasses& passes,
                                   std::string& error);

// The kept values: "session frame 0xhash" lines, # comments.
std::vector<StateCheck> readStateChecks(const std::string& path);
std::string formatStateCheck(const StateCheck& check);
