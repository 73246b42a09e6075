#include "engine/fingerprints.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/confinement.h"
#include "platform/file_digest.h"
#include "platform/file_facts.h"
#include "platform/file_replacement.h"

namespace dorvan {

namespace {

// One line a file: digest, size and time in decimal, the name's length, and the name (any
// bytes), blanks between.
template <class T>
bool number(std::string_view& text, T& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

}  // namespace

Fingerprints::Fingerprints(const std::string& folder, const std::string& destinationRoot) {
    if (folder.empty()) return;
    char name[40];
    std::snprintf(name, sizeof name, "fingerprints-%016zx",
                  std::hash<std::string>{}(destinationRoot));
    m_path = folder + name;
}

void Fingerprints::load() {
    if (m_loaded) return;
    m_loaded = true;
    if (m_path.empty()) return;
    std::ifstream file(m_path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::string_view rest(text);
    while (!rest.empty()) {
        Held held{};
        size_t length = 0;
        if (!number(rest, held.digest) || !number(rest, held.size) || !number(rest, held.time) ||
            !number(rest, length) || rest.size() < length + 2 || rest.front() != ' ')
            return;  // what follows a damaged line is not trusted
        m_held[std::string(rest.substr(1, length))] = held;
        rest.remove_prefix(length + 1);
        if (rest.front() != '\n') return;
        rest.remove_prefix(1);
    }
}

bool Fingerprints::holdsWhatItHeld(const platform::ConfinedDir& root, std::string_view name,
                                   const tfileinfo& agreed) {
    load();
    const auto it = m_held.find(std::string(name));
    if (it == m_held.end() || it->second.time != agreed.time || it->second.size != agreed.size)
        return false;
    uint64_t digest = 0;
    return platform::fileDigest(root, belowRoot(name), digest) == 0 && digest == it->second.digest;
}

void Fingerprints::note(const platform::ConfinedDir& root, std::string_view name) {
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    platform::OtherKind other = platform::OtherKind::None;
    uint64_t digest = 0;
    const std::string relative = belowRoot(name);
    if (m_path.empty() || root.statEntry(relative, facts, kind, other) != 0 ||
        kind != platform::EntryKind::File || platform::fileDigest(root, relative, digest) != 0)
        return;
    load();
    m_held[std::string(name)] = Held{facts.time, facts.size, digest};
    m_changed = true;
}

int Fingerprints::save() {
    if (!m_changed) return 0;
    std::string text;
    for (const auto& [name, held] : m_held) {
        text += std::to_string(held.digest) + ' ' + std::to_string(held.size) + ' ' +
                std::to_string(held.time) + ' ' + std::to_string(name.size()) + ' ' + name + '\n';
    }
    platform::FileReplacement file(m_path);
    file.write(text);
    const int rc = file.commit();
    if (rc == 0) m_changed = false;
    return rc;
}

}  // namespace dorvan
