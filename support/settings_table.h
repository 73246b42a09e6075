#pragma once
// The one table of the settings of section COMMON: each key with its default, the range the
// Options dialog offers and the value in memory it fills, with the reading and the writing
// of them all. A new setting is a member of Settings and a row of this table.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "support/run_log.h"
#include "support/settings.h"

namespace dorvan {

// Where a setting lives in memory: a member of Settings, or of the run log.
using SettingMember =
    std::variant<bool Settings::*, int32_t Settings::*, std::string Settings::*, int32_t RunLog::*>;

// What happens to an integer read from the file outside the row's range.
enum class OutOfRange {
    Kept,  // taken as it stands (the readers of the value decide what it means)
    GivesDefault,
};

struct SettingRow {
    // As it is written (a write puts this spelling on the key's line); a read matches it
    // without regard to case, so "checkAttr" also reads a "CheckAttr" written by hand.
    std::string_view key;
    SettingMember member;
    int32_t number = 0;       // the default of a boolean (0 or 1) or an integer
    std::string_view text{};  // the default of a string
    // Integers: the values the Options dialog offers; one it gives outside them keeps the
    // value the setting had.
    int32_t min = INT32_MIN;
    int32_t max = INT32_MAX;
    OutOfRange outOfRange = OutOfRange::Kept;
    // The Options dialog shows it, and its "Ok" writes it. A setting the dialog does not
    // show is only read: a settings file gains no key the user did not write.
    bool inOptions = true;

    bool within(int32_t value) const { return value >= min && value <= max; }
};

constexpr SettingRow flagSetting(std::string_view key, bool Settings::*member, bool fallback) {
    return {.key = key, .member = member, .number = fallback ? 1 : 0};
}
template <class Owner>
constexpr SettingRow integerSetting(std::string_view key, int32_t Owner::*member, int32_t fallback,
                                    int32_t min, int32_t max,
                                    OutOfRange outOfRange = OutOfRange::Kept) {
    return {.key = key,
            .member = member,
            .number = fallback,
            .min = min,
            .max = max,
            .outOfRange = outOfRange};
}
constexpr SettingRow textSetting(std::string_view key, std::string Settings::*member,
                                 std::string_view fallback) {
    return {.key = key, .member = member, .text = fallback};
}

// The row, for a setting that only the settings file sets (the dialog does not show it).
constexpr SettingRow fileOnly(SettingRow row) {
    row.inOptions = false;
    return row;
}

// The rows of COMMON in the order they are read at start and written by the Options command.
std::span<const SettingRow> commonSettings();
// The row of a member; every member of Settings, and LogLevel and LogMaxSize, has one.
const SettingRow& settingRow(const SettingMember& member);

// Reads every row into memory, in the rows' order; a missing key or a value that is not of
// its form gives the default.
void readSettings(const SettingsFile& file, Settings& settings, RunLog& log,
                  std::span<const SettingRow> rows = commonSettings());
// Writes the rows the Options dialog shows whose value in memory the file does not hold (a
// key missing, or one whose text reads as another value), in the rows' order and in one
// replacement of the file; every other line stays as it is, byte for byte. Gives 0 or the
// errno of the write.
int writeSettings(SettingsFile& file, const Settings& settings, const RunLog& log,
                  std::span<const SettingRow> rows = commonSettings());
// Takes the values an editor (the Options dialog) gives back: booleans and strings as they
// are, an integer outside its row's range keeps the value it had.
void takeEditedSettings(Settings& into, const Settings& edited,
                        std::span<const SettingRow> rows = commonSettings());

}  // namespace dorvan
