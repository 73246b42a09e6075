/*
 * Cuts a command line into arguments in a single pass that rejects nothing: a quote left open
 * simply runs to the end of the line.
 */
#include "platform/process.h"

namespace dorvan::platform {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        // An argument exists from its first character on, even a quote, so "" yields an empty
        // argument.
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
            // Backslashes are counted first because their meaning depends on what follows. Three
            // before a quote give 3 / 2 = 1 backslash and, being odd, a literal quote.
            if (i < line.size() && line[i] == '"') {
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    arg.push_back('"');
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else if (backslashes > 0) {
                arg.append(backslashes, '\\');
            } else {
                arg.push_back(line[i++]);
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace dorvan::platform
