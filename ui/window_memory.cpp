#include "ui/window_memory.h"

#include <algorithm>
#include <charconv>

namespace dorvan {

std::vector<int> rememberedNumbers(const SettingsFile& file, const char* key) {
    const std::string text = file.readString(kWindowSection, key, "");
    std::vector<int> numbers;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        int value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) return {};
        numbers.push_back(value);
        at = next;
        if (at == end) break;
        if (*at != ',' || at + 1 == end) return {};
        ++at;
    }
    return numbers;
}

int rememberNumbers(SettingsFile& file, const char* key, const std::vector<int>& numbers) {
    if (rememberedNumbers(file, key) == numbers) return 0;
    std::string text;
    for (int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
    return file.writeString(kWindowSection, key, text);
}

std::vector<std::string> recentFiles(const SettingsFile& file) {
    std::vector<std::string> files;
    for (int i = 1; i <= kRecentFiles; ++i) {
        std::string path = file.readString(kRecentSection, "File" + std::to_string(i), "");
        if (!path.empty()) files.push_back(std::move(path));
    }
    return files;
}

int rememberRecent(SettingsFile& file, const std::string& path) {
    std::vector<std::string> files = recentFiles(file);
    if (!files.empty() && files.front() == path) return 0;
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > static_cast<size_t>(kRecentFiles)) files.resize(kRecentFiles);
    std::vector<std::string> keys;
    for (size_t i = 0; i < files.size(); ++i) keys.push_back("File" + std::to_string(i + 1));
    std::vector<platform::ProfileEntry> entries;
    for (size_t i = 0; i < files.size(); ++i) entries.push_back({keys[i], files[i]});
    return file.writeStrings(kRecentSection, entries);
}

}  // namespace dorvan
