#include "engine/counterparts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dorvan {
namespace {

using Names = std::vector<std::string>;

Listing listing(const Names& names) {
    Listing list;
    for (const auto& n : names) list.appendUnsorted(n, std::make_unique<tfileinfo>());
    list.finishKeepingTwins();
    return list;
}

// For each name of `from`, in list order, the name it stands for in `in` ("" for none,
// "blocked" for a source twin that cannot be backed up).
Names counterparts(const Listing& in, const Listing& from, DestinationCase destCase,
                   bool fromIsSource) {
    Counterparts finder(in, from, destCase, fromIsSource);
    Names out;
    for (int k = 0; k < from.Count(); ++k) {
        const Counterpart c = finder.find(k);
        out.emplace_back(c.blocked ? "blocked" : c.at < 0 ? "" : in.Name(c.at));
    }
    return out;
}

struct PairCase {
    const char* what;
    Names source, dest;
    DestinationCase destCase;
    Names ofSource;  // the destination name each source name stands for
    Names ofDest;    // the source name each destination name stands for
};

class PairsNames : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairsNames, CaseIgnoredExceptForTwins) {
    const PairCase& c = GetParam();
    const Listing source = listing(c.source), dest = listing(c.dest);
    EXPECT_EQ(counterparts(dest, source, c.destCase, true), c.ofSource) << c.what;
    EXPECT_EQ(counterparts(source, dest, c.destCase, false), c.ofDest) << c.what;
}

constexpr auto kApart = DestinationCase::TellsApart;
constexpr auto kFolds = DestinationCase::Folds;

INSTANTIATE_TEST_SUITE_P(
    Cases, PairsNames,
    ::testing::Values(
        // Listings written on Windows keep matching without regard to case.
        PairCase{"one name each side",
                 {"SRC.TXT", "b"},
                 {"src.txt", "c"},
                 kApart,
                 {"", "src.txt"},
                 {"", "SRC.TXT"}},
        PairCase{"twins on the source",
                 {"Makefile", "makefile"},
                 {"makefile"},
                 kApart,
                 {"", "makefile"},
                 {"makefile"}},
        PairCase{"twins on both sides",
                 {"Makefile", "makefile"},
                 {"MAKEFILE", "makefile"},
                 kApart,
                 {"", "makefile"},
                 {"", "makefile"}},
        PairCase{"twins on the destination",
                 {"makefile"},
                 {"Makefile", "makefile"},
                 kApart,
                 {"makefile"},
                 {"", "makefile"}},
        PairCase{"a name facing twins of other spellings",
                 {"MAKEFILE"},
                 {"Makefile", "makefile"},
                 kApart,
                 {""},
                 {"", ""}},
        // A destination folding case holds one of the twins: that of its spelling, else the
        // first; its one file stands for every source spelling.
        PairCase{"folding destination, the twin of its spelling",
                 {"Makefile", "makefile"},
                 {"makefile"},
                 kFolds,
                 {"blocked", "makefile"},
                 {"makefile"}},
        PairCase{"folding destination, another spelling",
                 {"Makefile", "makefile"},
                 {"MAKEFILE"},
                 kFolds,
                 {"MAKEFILE", "blocked"},
                 {"Makefile"}},
        PairCase{"folding destination, not there yet",
                 {"Makefile", "makefile", "x"},
                 {"x"},
                 kFolds,
                 {"", "blocked", "x"},
                 {"x"}}),
    [](const ::testing::TestParamInfo<PairCase>& info) {
        return "case" + std::to_string(info.index);
    });

TEST(Counterparts, HoldsTwinsTellsListingsWithTwins) {
    EXPECT_FALSE(holdsTwins(listing({"a", "b"})));
    EXPECT_TRUE(holdsTwins(listing({"a", "A", "b"})));
}

}  // namespace
}  // namespace dorvan
