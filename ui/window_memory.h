#pragma once
// What the window remembers between runs, in sections of the settings file of their own that
// an older reader passes over: the main window's place and size and the differences window's
// size and column widths (section WINDOW), and the last eight set files opened or saved
// (section RECENT, File1 the newest). Nothing is written while nothing changed.

#include <string>
#include <vector>

#include "support/settings.h"

namespace dorvan {

inline constexpr const char* kWindowSection = "WINDOW";
inline constexpr const char* kRecentSection = "RECENT";
inline constexpr int kRecentFiles = 8;

// Whole numbers kept under a key, as "10,20,640,480"; nothing for a key not there or a value
// that is not such a list.
std::vector<int> rememberedNumbers(const SettingsFile& file, const char* key);
// Writes them under the key when they differ from what is kept; gives 0 or an errno.
int rememberNumbers(SettingsFile& file, const char* key, const std::vector<int>& numbers);

// The set files of File > Recent files, the newest first.
std::vector<std::string> recentFiles(const SettingsFile& file);
// Puts path first among them, dropping it from further down and the ninth; one write, none
// when it was first already. Gives 0 or an errno.
int rememberRecent(SettingsFile& file, const std::string& path);

}  // namespace dorvan
