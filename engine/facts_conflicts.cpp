/*
 * Stores conflict names as lines of one text file shared by the entries, each line starting with
 * its entry's two roots. Reading filters by that prefix; writing replaces the entry's lines and
 * carries the others over.
 */
#include "engine/facts_conflicts.h"

#include "engine/state_lines.h"

namespace dorvan {

namespace {

constexpr const char* kFileName = "facts-conflicts";

std::string fileIn(const std::string& stateDir) {
    return stateDir.empty() ? std::string() : stateDir + kFileName;
}

// "<source>\t<destination>\t<name>": the entry's roots, then the name, none of which holds
// a line break.
std::string prefixOf(const tslot1& entry) {
    return entry.source + '\t' + entry.destination + '\t';
}

// A line break inside a path or name would split its record in two on the next read.
bool storable(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

std::unordered_set<std::string> factsConflictsOf(const std::string& stateDir, const tslot1& entry) {
    std::unordered_set<std::string> names;
    const std::string prefix = prefixOf(entry);
    for (const std::string& line : readStateLines(fileIn(stateDir)))
        if (line.size() > prefix.size() && line.compare(0, prefix.size(), prefix) == 0)
            names.insert(line.substr(prefix.size()));
    return names;
}

int keepFactsConflicts(const std::string& stateDir, const tslot1& entry,
                       const std::vector<std::string>& names) {
    const std::string path = fileIn(stateDir);
    const std::string prefix = prefixOf(entry);
    // Without a state folder, or with roots that cannot be stored, nothing is written and the
    // result is still 0.
    if (path.empty() || !storable(prefix)) return 0;
    std::vector<std::string> lines;
    // With names empty, this entry's old conflicts are dropped and nothing takes their place.
    for (std::string& line : readStateLines(path))
        if (line.compare(0, prefix.size(), prefix) != 0) lines.push_back(std::move(line));
    for (const std::string& name : names)
        if (storable(name)) lines.push_back(prefix + name);
    return writeStateLines(path, lines);
}

}  // namespace dorvan
