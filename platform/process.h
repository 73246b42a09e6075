#pragma once
// Starting an outside program from a command line, without a shell.

#include <string>
#include <string_view>
#include <vector>

namespace dorvan::platform {

// Splits a command line by the Windows rules: blanks and tabs separate arguments outside
// double quotes; 2n backslashes before a quote give n backslashes and the quote toggles
// quoting, 2n+1 give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Starts the program in its own session with posix_spawnp, does not wait for it, and reaps
// it when it ends so that no zombie stays. Gives 0 or the errno of the failed start (an
// empty command line gives ENOENT).
int startDetached(std::string_view commandLine);

}  // namespace dorvan::platform
