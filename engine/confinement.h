#pragma once
// Keeping an entry's work inside its roots. Each root (the source root, the destination, the
// other destination) is opened once for the command that works on it, at its first use, and
// every path below it is reached from that descriptor without following a symbolic link
// (platform/confined_dir.h): what the root's path, or a folder below it, is made to point at
// meanwhile cannot lead a copy, a deletion or a mode change anywhere else. The roots go with
// the command's plans, so that no folder stays held between commands and a disk can be
// unmounted.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/confined_dir.h"

namespace dorvan {

class EntryRoots {
  public:
    // The root at path (a native folder path, with or without its trailing separator), as
    // opened first during this command, else opened now; nullptr, with the errno in error,
    // when it cannot be opened (it is tried again at the next call).
    const platform::ConfinedDir* open(const std::string& path, int& error);
    // Lets every root go.
    void clear() { m_roots.clear(); }

  private:
    std::vector<std::pair<std::string, std::unique_ptr<platform::ConfinedDir>>> m_roots;
};

// A listing name ("sub\file.txt") as the native path below its root ("sub/file.txt").
std::string belowRoot(std::string_view listingName);
// The folder part of a native path below a root ("sub" for "sub/file.txt", "" for none).
std::string_view folderBelowRoot(std::string_view relative);

// The level-1 line of an operation refused because a symbolic link stands in its way below
// a root: path is what the operation was for, link the level of it that is a link.
std::string linkRefusal(const std::string& path, const std::string& link);

}  // namespace dorvan
