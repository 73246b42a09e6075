/*
 * Maps each OtherKind to a string literal, so the pointer is never null, stays valid for the whole
 * run and must not be freed.
 */
#include "platform/file_facts.h"

namespace dorvan::platform {

const char* otherKindName(OtherKind kind) {
    switch (kind) {
        case OtherKind::None:
            return "";
        case OtherKind::SymbolicLink:
            return "symbolic link";
        case OtherKind::Fifo:
            return "FIFO";
        case OtherKind::Socket:
            return "socket";
        case OtherKind::Device:
            return "device";
        case OtherKind::Unreadable:
            return "unreadable entry";
        case OtherKind::Unknown:
            break;
    }
    // Reached by Unknown and by a value outside the enumerators.
    return "special file";
}

}  // namespace dorvan::platform
