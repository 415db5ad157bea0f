// Writes the page's session_interface.js from session/session_interface.h:
// the codes that cross between the session and the page, by name. Built
// natively (the page's node tests) and by Emscripten, run under node (the
// page's build), from this one source.
//   page_interface_writer OUT.js
// Each table is frozen behind a guard that throws on a name it does not hold,
// so a misspelt figure is an error in words rather than undefined (which the
// program would take as code 0).
#include <cstdio>
#include <string>

#include "session/session_interface.h"

namespace {

std::string quoted(const char* text) {
    return std::string("'") + text + "'";
}

template <size_t N> std::string codes(const char* const (&names)[N]) {
    std::string out;
    for (size_t k = 0; k < N; ++k)
        out += std::string(k ? ", " : "") + names[k] + ": " + std::to_string(k);
    return "{ " + out + " }";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_interface_writer OUT.js\n");
        return 2;
    }
    std::string speeds;
    for (const SessionSpeed& speed : SESSION_SPEEDS)
        speeds += "\n  { quarters: " + std::to_string(speed.quarters) +
                  ", label: " + quoted(speed.label) + " },";
    const std::string text =
        "'use strict';\n"
        "// Written by the build (web/tools/page_interface_writer.cpp) from\n"
        "// session/session_interface.h: the codes that cross between the session and\n"
        "// the page. A name a table does not hold throws.\n"
        "function strictCodes(what, table) {\n"
        "  return new Proxy(Object.freeze(table), {\n"
        "    get(target, name) {\n"
        "      if (typeof name === 'symbol' || name === 'toJSON' || "
        "Object.prototype.hasOwnProperty.call(target, name)) "
        "return target[name];\n"
        "      throw new Error(`${what} has no code named \"${name}\"`);\n"
        "    },\n"
        "  });\n"
        "}\n"
        "const SESSION_FIGURE = strictCodes('SESSION_FIGURE', " +
        codes(SESSION_FIGURE_NAMES) +
        ");\n"
        "const SESSION_FIGURE_COUNT = " +
        std::to_string(int(SessionFigure::Count)) +
        ";\n"
        "const SESSION_STATE = strictCodes('SESSION_STATE', " +
        codes(SESSION_STATE_NAMES) +
        ");\n"
        "const SESSION_OUTCOME = strictCodes('SESSION_OUTCOME', " +
        codes(SESSION_OUTCOME_NAMES) +
        ");\n"
        "// Frames per four animation frames, and their labels.\n"
        "const SESSION_SPEEDS = Object.freeze([" +
        speeds +
        "\n]);\n"
        "const NORMAL_SPEED = " +
        std::to_string(NORMAL_SPEED) +
        ";\n"
        "// The frames a second the program runs at.\n"
        "const FRAMES_PER_SECOND = " +
        std::to_string(FRAMES_PER_SECOND) + ";\n";
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "page_interface_writer: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
