/*
 * Turns the program's arguments into a CommandLine: the kind of start, the remaining words, the
 * batch options, or an error text. parseCommandLine first lets getopt_long collect the options,
 * then chooses the kind from the number of words and whether a lone word names an existing file,
 * and last rejects batch options on a start that is no batch. The parse goes through getopt's
 * global variables, so two calls must not overlap.
 */
#include "app/command_line.h"

#include <getopt.h>

#include "platform/file_ops.h"
#include "support/settings.h"

namespace dorvan {

namespace {

// Values above any character code, so that a long-only option cannot be mistaken for a letter in
// the switch on getopt_long's result.
enum LongOnly : int { kRescan = 1000, kVersion };

// Options may stand anywhere ("dorvan B set.dvk -n" is a dry run too, never a real run
// with a word ignored); "--" ends them, for a set file whose name begins with "-".
constexpr const char* kShortOptions = ":hnqv";
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"dry-run", no_argument, nullptr, 'n'},
    {"rescan", no_argument, nullptr, kRescan},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {nullptr, 0, nullptr, 0},
};

bool isOptionValue(int value) {
    for (const option& o : kLongOptions)
        if (o.name && o.val == value) return true;
    return false;
}

// The option as the user wrote it, for the error message. getopt_long leaves optopt 0 for
// an unknown long option and the option's value for a known one given an argument
// ("--help=yes"); both are the argument just passed. Any other optopt is an unknown
// letter, perhaps inside a group ("-nx").
std::string offending(char** args, int index, int shortOption) {
    // optind already stands past the argument at fault, hence index - 1. For "--help=yes" optopt
    // is 'h', a known value, so the whole argument is quoted; for "-nx" it is 'x', unknown, which
    // gives "-x".
    if (shortOption == 0 || isOptionValue(shortOption)) return args[index - 1];
    return std::string("-") + static_cast<char>(shortOption);
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    // Only the pointers are copied: getopt_long may reorder them, while the strings stay shared.
    // The closing null, as in a real argv, is not counted in argc.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    CommandLine line;
    bool batchOption = false;
    bool quiet = false;
    bool verbose = false;
    opterr = 0;  // the messages are ours
    optind = 1;
    for (;;) {
        const int c = getopt_long(argc, args.data(), kShortOptions, kLongOptions, nullptr);
        if (c == -1) break;
        switch (c) {
            // Help and version end the parse at once, so the first decisive option wins: "-h -x"
            // shows the help, "-x -h" is an error.
            case 'h':
                line.kind = StartKind::Help;
                return line;
            case kVersion:
                line.kind = StartKind::Version;
                return line;
            case 'n':
                line.options.dryRun = true;
                batchOption = true;
                break;
            case kRescan:
                line.options.rescan = true;
                batchOption = true;
                break;
            case 'q':
                quiet = true;
                batchOption = true;
                break;
            case 'v':
                verbose = true;
                batchOption = true;
                break;
            case ':':
            case '?':
            default:
                line.kind = StartKind::UsageError;
                line.error = "unknown option '" + offending(args.data(), optind, optopt) + "'";
                return line;
        }
    }
    // By now getopt_long has moved the words behind the options, so "B set.dvk -n" leaves "B" and
    // "set.dvk" from optind on.
    for (int i = optind; i < argc; ++i) line.words.emplace_back(args[i]);
    if (quiet && verbose) {
        line.kind = StartKind::UsageError;
        line.error = "-q and -v cannot be given together";
        return line;
    }
    line.options.verbosity = quiet     ? Verbosity::Quiet
                             : verbose ? Verbosity::Verbose
                                       : Verbosity::Normal;
    // One word that names no existing file, such as a mistyped set, counts as Batch, as do two or
    // more words.
    if (line.words.empty()) {
        line.kind = StartKind::Window;
    } else if (line.words.size() == 1 && platform::fileExists(line.words[0])) {
        line.kind = StartKind::OpenInWindow;
    } else {
        line.kind = StartKind::Batch;
    }
    // Needs the final kind, so it comes last: "-n" alone would be Window and is refused, "-n B
    // set.dvk" passes.
    if (batchOption && line.kind != StartKind::Batch) {
        line.kind = StartKind::UsageError;
        line.error =
            "the options -n, --rescan, -q and -v go with a command: B, S or V and a set file";
    }
    return line;
}

// Plain text, not built from the option tables: a new option must be entered here, in
// kLongOptions, in the switch and, if it has a letter, in kShortOptions.
std::string helpText() {
    return "Usage: dorvan [<filename.dvk>]\n"
           "       dorvan [options] <command> <filename.dvk>\n"
           "\n"
           "Without a command the main window opens, with the backup set <filename.dvk> when\n"
           "one is given. With a command, the set is run in batch mode without confirmations\n"
           "and saved back with the fresh destination listings.\n"
           "\n"
           "<command>\n"
           "   B   - Backup\n"
           "   S   - Synchronize\n"
           "   V   - Verify: compare every destination with its source by content, read\n"
           "         from both; print each file that differs or is missing, change nothing\n"
           "\n"
           "Options:\n"
           "  -n, --dry-run   print the plan of the command and change nothing: no copy, no\n"
           "                  deletion, the set file not saved\n"
           "      --rescan    rescan every destination instead of trusting its stored listing\n"
           "  -q, --quiet     print only the summary line of a run with errors\n"
           "  -v, --verbose   also print each copied or deleted file and the totals\n"
           "  -h, --help      print this help and exit\n"
           "      --version   print the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0    all done\n"
           "  1    a partial run: some files failed or were held back (for V: differences)\n"
           "  2    a bad command line\n"
           "  3    the set file cannot be read or is not a set\n"
           "  4    the run was refused as a whole: the set in use, or no entry could run\n"
           "  128+n  stopped by signal n (SIGINT, SIGTERM, SIGHUP) between two files\n"
           "\n"
           "The set-file format, the settings and scheduled runs: man dorvan.\n";
}

std::string versionText() {
    return std::string(kVersionText) + "\nCopyright (c) The Dorvane developers. MIT licence.\n";
}

}  // namespace dorvan
