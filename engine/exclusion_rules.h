#pragma once
// The exclusion rules of one side of an entry: the patterns of COMMON's Exclude and of the
// entry's own *exclude= line, and the run folders of the versions folder, which a run never
// looks into.
// An excluded file or folder is neither scanned, listed, copied nor deleted; what lies
// inside an excluded folder is excluded with it.
//
// Rules are written as one text, the patterns separated by ";" ("*.tmp;cache/;/build/");
// each pattern reads as engine/glob_pattern.h says, blanks around it left out. As in
// .gitignore, a pattern that begins with "!" brings back what an earlier one left out
// ("*.txt;!keep.txt"): the last pattern that matches an item decides. What lies inside an
// excluded folder cannot be brought back, since the folder is not looked into.

#include <string>
#include <string_view>
#include <vector>

#include "engine/backup_set.h"
#include "engine/glob_pattern.h"
#include "support/settings.h"

namespace dorvan {

class ExclusionRules {
  public:
    // Excludes nothing.
    ExclusionRules() = default;

    // Adds the patterns of a rules text.
    void addRules(std::string_view rules);
    // The versions folder of the root (engine/kept_versions.h), by its name: the run folders
    // in it that the program marked are left out, which the scanner finds on the disk
    // (runFoldersIn). With byName, so is every folder in it named like a run (a
    // destination's, whose listing may name run folders older versions did not mark); the
    // folder itself and everything else in it is listed like any other.
    void setVersionsFolder(std::string_view name, bool byName);
    // Whether foldedPath is the versions folder, whose folders the scanner checks for the mark.
    bool runFoldersIn(std::string_view foldedPath) const {
        return !m_versionsFolder.empty() && foldedPath == m_versionsFolder;
    }

    bool empty() const { return m_patterns.empty() && m_versionsFolder.empty(); }
    // Some rule may exclude a file (not only folders).
    bool checksFiles() const { return m_checksFiles; }

    // Whether the item at foldedPath is excluded: its native path below the root, folded
    // (platform::foldedName), "sub/dir/name". Only the item itself is tested: the caller
    // does not look into excluded folders.
    bool excludes(std::string_view foldedPath, bool isFolder) const;
    // Whether the item of a listing name ("sub\file.txt") is excluded, by itself or by one of
    // the folders it lies in; isFolder for a folder's own record.
    bool excludesListed(std::string_view listingName, bool isFolder = false) const;

  private:
    struct Rule {
        GlobPattern pattern;
        bool bringsBack;  // written with a leading "!"
    };
    std::vector<Rule> m_patterns;
    std::string m_versionsFolder;  // folded
    bool m_runFoldersByName = false;
    bool m_checksFiles = false;
};

// The patterns of a rules text, in order, trimmed, the empty ones left out.
std::vector<std::string> splitRules(std::string_view rules);
// The rules text of patterns: joined by ";", the empty ones left out.
std::string joinRules(const std::vector<std::string>& patterns);

// The rules for scanning or planning below root, one of the entry's roots: COMMON's
// Exclude, the entry's own rules and the versions folder's run folders (by name too below a
// root other than the source's).
ExclusionRules exclusionRulesOf(const Settings& settings, const tslot1& entry,
                                const std::string& root);

}  // namespace dorvan
