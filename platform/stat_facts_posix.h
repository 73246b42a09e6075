#pragma once
// The facts of a stat result as listings keep them; shared by the POSIX file-info and
// directory code.

#include <sys/stat.h>

#include <string_view>

#include "platform/file_facts.h"

namespace dorvan::platform {

// Fills facts, kind and other from st; name is the entry's own name (its leading "." makes
// it hidden).
void factsFromStat(const struct stat& st, std::string_view name, FileFacts& facts, EntryKind& kind,
                   OtherKind& other);

}  // namespace dorvan::platform
