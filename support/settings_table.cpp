#include "support/settings_table.h"

#include <array>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace dorvan {

namespace {

// The keys are written in this order, with the spelling of the files written so far.
constexpr std::array kCommonRows = {
    flagSetting("checkAttr", &Settings::CheckAttr, true),
    flagSetting("ShowDifference", &Settings::ShowDifference, true),
    flagSetting("ShowProgress", &Settings::ShowProgress, true),
    flagSetting("ShowErrors", &Settings::ShowErrors, true),
    // The dialog names levels 0 "None" to 5 "Debug"; a higher level logs all the same.
    integerSetting("LogLevel", &RunLog::LogLevel, 10, 0, 5),
    // A log past this many megabytes is moved aside to <log>.1 when a run starts (0: no
    // limit), the older ones to .2 and on, keeping LogKeep of them.
    fileOnly(integerSetting("LogMaxSize", &RunLog::LogMaxSize, 10, 0, INT32_MAX,
                            OutOfRange::GivesDefault)),
    fileOnly(integerSetting("LogKeep", &RunLog::LogKeep, 5, 1, 999, OutOfRange::GivesDefault)),
    flagSetting("checkFree", &Settings::CheckFree, false),
    // 0 Ask, 1 Don't touch, 2 Overwrite, 3 Copy to source.
    integerSetting("NewerFile", &Settings::NewerFile, 2, 0, 3),
    // 0 Ask, 1 Don't touch, 2 Delete, 3 Copy to source.
    integerSetting("ExistFile", &Settings::ExistFile, 1, 0, 3),
    flagSetting("NTCopy", &Settings::NTCopy, false),
    // Exclusion rules for every entry, separated by ";" (engine/exclusion_rules.h).
    fileOnly(textSetting("Exclude", &Settings::Exclude, "")),
    // Keep the file a run overwrites or deletes in the versions folder (engine/kept_versions.h):
    // one folder below each root; run folders
    // older than VersionsKeep days go at the end of a run (0: kept for ever).
    fileOnly(flagSetting("Versions", &Settings::Versions, false)),
    fileOnly(textSetting("VersionsFolder", &Settings::VersionsFolder, ".dorvan-versions")),
    fileOnly(integerSetting("VersionsKeep", &Settings::VersionsKeep, 30, 0, INT32_MAX,
                            OutOfRange::GivesDefault)),
    // Read every new copy back and compare it with its source before it is put in place.
    fileOnly(flagSetting("Verify", &Settings::Verify, false)),
    // 1: symbolic links are listed and copied as links; 0: they are passed over.
    fileOnly(flagSetting("SymLinks", &Settings::SymLinks, true)),
    // 1: files of an entry that are hard links of each other are hard links in the backup
    // too; 0: each name is copied.
    fileOnly(flagSetting("HardLinks", &Settings::HardLinks, true)),
    // Synchronize asks (or, in batch mode, refuses) before it deletes more than this
    // percentage of a destination (engine/deletion_limit.h); a value outside 0..100 is a
    // typing error, not "never ask".
    fileOnly(
        integerSetting("MaxDelete", &Settings::MaxDelete, 50, 0, 100, OutOfRange::GivesDefault)),
};

template <class Member>
const SettingRow& rowOf(Member member) {
    for (const SettingRow& row : kCommonRows) {
        const Member* own = std::get_if<Member>(&row.member);
        if (own && *own == member) return row;
    }
    throw std::logic_error("a setting without a row in the settings table");
}

// The value of a row in memory, whichever object holds it (const for writing).
template <class SettingsObject, class LogObject, class Visit>
void withValue(const SettingRow& row, SettingsObject& settings, LogObject& log, Visit visit) {
    std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), int32_t RunLog::*>)
                visit(log.*member);
            else
                visit(settings.*member);
        },
        row.member);
}

}  // namespace

std::span<const SettingRow> commonSettings() {
    return kCommonRows;
}

const SettingRow& settingRow(const SettingMember& member) {
    return std::visit([](auto m) -> const SettingRow& { return rowOf(m); }, member);
}

bool settingDefault(bool Settings::*member) {
    return rowOf(member).number != 0;
}
int32_t settingDefault(int32_t Settings::*member) {
    return rowOf(member).number;
}
std::string settingDefault(std::string Settings::*member) {
    return std::string(rowOf(member).text);
}
int32_t settingDefault(int32_t RunLog::*member) {
    return rowOf(member).number;
}

void readSettings(const SettingsFile& file, Settings& settings, RunLog& log,
                  std::span<const SettingRow> rows) {
    for (const SettingRow& row : rows) {
        withValue(row, settings, log, [&](auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>) {
                value = file.readBool(kCommon, row.key, row.number != 0);
            } else if constexpr (std::is_same_v<Value, int32_t>) {
                value = file.readInteger(kCommon, row.key, row.number);
                if (row.outOfRange == OutOfRange::GivesDefault && !row.within(value))
                    value = row.number;
            } else {
                value = file.readString(kCommon, row.key, row.text);
            }
        });
    }
}

int writeSettings(SettingsFile& file, const Settings& settings, const RunLog& log,
                  std::span<const SettingRow> rows) {
    std::vector<platform::ProfileEntry> changed;
    for (const SettingRow& row : rows) {
        if (!row.inOptions) continue;
        const bool held = file.holds(kCommon, row.key);
        withValue(row, settings, log, [&](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>) {
                if (!held || file.readBool(kCommon, row.key, row.number != 0) != value)
                    changed.push_back({row.key, profileText(value)});
            } else if constexpr (std::is_same_v<Value, int32_t>) {
                if (!held || file.readInteger(kCommon, row.key, row.number) != value)
                    changed.push_back({row.key, profileText(value)});
            } else {
                if (!held || file.readString(kCommon, row.key, row.text) != value)
                    changed.push_back({row.key, value});
            }
        });
    }
    return file.writeStrings(kCommon, changed);
}

void takeEditedSettings(Settings& into, const Settings& edited, std::span<const SettingRow> rows) {
    for (const SettingRow& row : rows) {
        std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, int32_t RunLog::*>) {
                    return;  // the run log's level is not a member of Settings
                } else if constexpr (std::is_same_v<Member, int32_t Settings::*>) {
                    if (row.within(edited.*member)) into.*member = edited.*member;
                } else {
                    into.*member = edited.*member;
                }
            },
            row.member);
    }
}

}  // namespace dorvan
