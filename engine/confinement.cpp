/*
 * Looks up or opens root folders in a small list searched by path, and turns listing names into
 * the relative paths used below those roots.
 */
#include "engine/confinement.h"

#include "platform/paths.h"

namespace dorvan {

const platform::ConfinedDir* EntryRoots::open(const std::string& path, int& error) {
    const std::string key = platform::withTrailingSeparator(path);
    for (const auto& [opened, root] : m_roots)
        if (opened == key) return root.get();
    auto root = std::make_unique<platform::ConfinedDir>();
    // An empty key opens the current folder but stays stored as empty.
    error = platform::ConfinedDir::openRoot(key.empty() ? "." : key, *root);
    if (error != 0) return nullptr;
    // Growing the vector moves only the unique_ptr, so pointers handed out earlier stay valid
    // until clear().
    m_roots.emplace_back(key, std::move(root));
    return m_roots.back().second.get();
}

std::string belowRoot(std::string_view listingName) {
    return platform::toNativeName(listingName);
}

std::string_view folderBelowRoot(std::string_view relative) {
    return platform::splitLastLevel(relative).head;
}

std::string linkRefusal(const std::string& path, const std::string& link) {
    return "refused " + path + ": " + link +
           " is a symbolic link, and no link below a root is followed";
}

}  // namespace dorvan
