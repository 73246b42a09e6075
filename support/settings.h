#pragma once
// The settings file and the values of its section COMMON.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace dorvan {

inline constexpr const char* kCommon = "COMMON";
inline constexpr const char* kVersionText = "Dorvane (DORVAN) Ver. 2.0";

// A value read as an integer: decimal, or hexadecimal after "$", "0x" or "0X"; nothing when
// the text is not an integer of 32 bits.
std::optional<int32_t> parseProfileInteger(std::string_view text);
// A value as the settings file holds it: an integer in decimal, a boolean as 1 or 0.
std::string profileText(int32_t value);
std::string profileText(bool value);

class SettingsFile {
  public:
    explicit SettingsFile(std::string path) : m_file(std::move(path)) {}
    const std::string& path() const { return m_file.path(); }

    // Reads the file once: every read after it takes its value from that text (as this
    // object's writes change it), so that the start reads the file once for all its keys.
    void load() { m_file.load(); }
    // Whether the section holds the key.
    bool holds(std::string_view section, std::string_view key) const {
        return m_file.find(section, key).has_value();
    }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    int32_t readInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // Each gives 0 or an errno.
    int writeString(std::string_view section, std::string_view key, std::string_view value);
    // Writes every entry of the section in one replacement of the file (see
    // platform::ProfileFile::writeStrings).
    int writeStrings(std::string_view section, std::span<const platform::ProfileEntry> entries) {
        return m_file.writeStrings(section, entries);
    }

  private:
    platform::ProfileFile m_file;
};

struct Settings;
class RunLog;
// The default of each setting, as its row of the settings table (support/settings_table.cpp)
// gives it.
bool settingDefault(bool Settings::*member);
int32_t settingDefault(int32_t Settings::*member);
std::string settingDefault(std::string Settings::*member);
int32_t settingDefault(int32_t RunLog::*member);

// The in-memory values of COMMON (LogLevel lives with the run log).
struct Settings {
    bool CheckAttr = settingDefault(&Settings::CheckAttr);
    bool ShowDifference = settingDefault(&Settings::ShowDifference);
    bool ShowProgress = settingDefault(&Settings::ShowProgress);
    bool ShowErrors = settingDefault(&Settings::ShowErrors);
    bool CheckFree = settingDefault(&Settings::CheckFree);
    int32_t NewerFile = settingDefault(&Settings::NewerFile);
    int32_t ExistFile = settingDefault(&Settings::ExistFile);
    bool NTCopy = settingDefault(&Settings::NTCopy);
    std::string Exclude = settingDefault(&Settings::Exclude);
    bool Versions = settingDefault(&Settings::Versions);
    std::string VersionsFolder = settingDefault(&Settings::VersionsFolder);
    int32_t VersionsKeep = settingDefault(&Settings::VersionsKeep);
    bool Verify = settingDefault(&Settings::Verify);
    bool SymLinks = settingDefault(&Settings::SymLinks);
    bool HardLinks = settingDefault(&Settings::HardLinks);
    // Synchronize asks (or, in batch mode, refuses) before it deletes more than this share
    // of an entry's destination listing, in percent; 100 never asks.
    int32_t MaxDelete = settingDefault(&Settings::MaxDelete);
};

}  // namespace dorvan
