#pragma once
// tfileinfo: the facts of one file, and the action codes of a plan.

#include <cstdint>

namespace dorvan {

enum : uint8_t {
    acNew = 0,           // on the source only: copy to the destination
    acUpdated = 1,       // changed on the source: copy to the destination
    acAttrChanged = 2,   // same time and size, other attributes
    acOverwrite = 3,     // destination copy newer: overwrite it from the source
    acCopyToSource = 4,  // destination copy newer: copy it back over the source
    acNewToSource = 5,   // on the destination only: copy it to the source
    acDelete = 6,        // on the destination only: delete it there
    acDontTouch = 100,   // marked by the user: leave it alone
};

struct tfileinfo {
    int32_t time = 0;    // packed DOS local date and time; later is larger
    int32_t size = 0;    // low 32 bits of the size, as a signed value
    uint32_t attr = 0;   // Windows attribute bits
    uint8_t action = 0;  // meaningful only while the record sits in a plan
    // The whole size when it is known (a scanned or copied file); -1 for a record read from
    // a set file, whose size shows as the stored 32 bits taken unsigned.
    int64_t realSize = -1;

    // The size to show and to total.
    int64_t displaySize() const { return realSize >= 0 ? realSize : static_cast<uint32_t>(size); }
};

// True for the codes whose copy goes from the destination to the source.
inline bool copiesTowardSource(uint8_t action) {
    return action == acCopyToSource || action == acNewToSource;
}

}  // namespace dorvan
