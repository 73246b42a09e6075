#pragma once
// The small files a run keeps in the state folder, beside the log, to know more next time
// (engine/offline_destination.h, engine/facts_watch.h): a line of text each. Losing one only
// loses what it told; a line that cannot be read is passed over.

#include <string>
#include <vector>

namespace dorvan {

// The lines of the file at path; none when path is empty or the file cannot be read.
std::vector<std::string> readStateLines(const std::string& path);

// Writes the lines to the file at path, replacing it whole (platform/file_replacement.h)
// without waiting for the disk; nothing for an empty path. Gives 0 or an errno.
int writeStateLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace dorvan
