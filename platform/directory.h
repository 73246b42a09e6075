#pragma once
// Directory enumeration.

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_info.h"

namespace dorvan::platform {

struct DirEntry {
    std::string_view name;  // valid during the callback only
    EntryKind kind;         // symbolic links, FIFOs, sockets and devices are Other
    FileFacts facts;        // meaningful for files
};

// Calls visit for every entry of the directory except "." and "..", in the order the
// system gives them. Gives 0, or the errno of opening or reading the directory (entries
// visited before a read error stay visited).
int forEachEntry(const std::string& directory, const std::function<void(const DirEntry&)>& visit);

}  // namespace dorvan::platform
