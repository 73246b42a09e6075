// The bash completion of dorvan and dorvan-cli, run by bash with bash-completion loaded, in a
// folder holding a set file and another file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using Lines = std::vector<std::string>;

// The completion script is loaded after this file, as in a user's shell; where it is not
// installed, the test is skipped.
constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

// The words offered for the command line typed (the last word is being completed).
Lines offered(const testkit::TempDir& dir, const std::string& typed) {
    const std::string script = dir / "complete.sh";
    // Sets by hand the variables bash fills in when Tab is pressed, then calls _dorvan directly.
    // Splitting drops a trailing space, so an empty word is added for it: "dorvan B " gives three
    // words and COMP_CWORD 2, while "dorvan --d" gives two and COMP_CWORD 1. Sorting makes the
    // result independent of the order of the offers.
    testkit::writeFile(script, std::string("source ") + kBashCompletion + "\nsource '" +
                                   DORVAN_SOURCE_DIR +
                                   "/data/completion/dorvan'\n"
                                   "COMP_LINE='" +
                                   typed +
                                   "'; COMP_POINT=${#COMP_LINE}\n"
                                   "read -r -a COMP_WORDS <<<\"$COMP_LINE\"\n"
                                   "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                   "_dorvan; printf '%s\\n' \"${COMPREPLY[@]}\" | sort\n");
    const std::string out = dir / "offered.txt";
    // Runs inside work/, which the caller must have filled, so that file names are completed from
    // there. Messages from bash land in the same output and would show up as unexpected words.
    testkit::shell("cd '" + dir / "work" + "' && bash '" + script + "' >'" + out + "' 2>&1");
    Lines words;
    std::string text = testkit::readFile(out);
    // Empty lines are skipped because printf prints one even when COMPREPLY is empty; no offers
    // thus gives an empty list.
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        if (end > at) words.push_back(text.substr(at, end - at));
    return words;
}

TEST(Completion, OffersTheCommandsTheOptionsAndSetFiles) {
    if (!testkit::exists(kBashCompletion)) GTEST_SKIP() << "bash-completion is not installed";
    testkit::TempDir dir;
    testkit::writeFile(dir / "work/home.dvk", "");
    // A file without the .dvk ending, which must not appear in any of the expected lists.
    testkit::writeFile(dir / "work/notes.txt", "");
    const struct {
        std::string typed;
        Lines words;
    } cases[] = {
        {"dorvan ", {"B", "S", "V", "home.dvk"}},
        {"dorvan-cli ", {"B", "S", "V", "home.dvk"}},
        {"dorvan B ", {"home.dvk"}},
        {"dorvan -n V ", {"home.dvk"}},
        {"dorvan --d", {"--dry-run"}},
        {"dorvan-cli --re", {"--rescan"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(offered(dir, c.typed), c.words);
    }
}

}  // namespace
}  // namespace dorvan
