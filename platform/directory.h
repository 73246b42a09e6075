#pragma once
// Directory enumeration.

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_facts.h"

namespace dorvan::platform {

struct DirEntry {
    std::string_view name;              // valid during the callback only
    EntryKind kind;                     // symbolic links, FIFOs, sockets and devices are Other
    FileFacts facts;                    // meaningful for files and symbolic links
    OtherKind other = OtherKind::None;  // what an Other entry is
    int error = 0;  // for OtherKind::Unreadable: the errno of reading the entry's facts
};

// Calls visit for every entry of the directory except "." and "..", in the order the
// system gives them. Directories and Other entries whose kind the directory listing gives
// are not stat'ed, symbolic links excepted: their facts are empty. An entry whose facts cannot be
// read is visited as Other, OtherKind::Unreadable, with the errno in error. Gives 0, or the errno
// of opening or reading the directory (entries visited before a read error stay visited).
int forEachEntry(const std::string& directory, const std::function<void(const DirEntry&)>& visit);

}  // namespace dorvan::platform
