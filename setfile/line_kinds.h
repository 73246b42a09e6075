#pragma once
// The kinds of line a set file holds, told apart by how the trimmed line begins: the one
// owner of the keywords, for the reader and for the writer, which must never write a
// listing name that would read back as a line of another kind.

#include <cstddef>
#include <string_view>

namespace dorvan {

enum class LineKind {
    Header,
    Source,
    Destination,
    OtherDestination,
    Single,
    Exclude,
    Zone,
    Agreed,
    Other
};

// The kind of a trimmed line by its keyword ("[LIST", "*SOURCE", "*DESTINATION",
// "*ADESTINATION", "*SINGLE", "*EXCLUDE", "*ZONE", "*AGREED", tried in this order, ASCII letters in
// any case); Other for every other line, listing lines included.
LineKind lineKindOf(std::string_view line);

// The length of the keyword of a line of that kind (0 for Other).
size_t keywordLength(LineKind kind);

}  // namespace dorvan
