#include "ui/options_command.h"

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/error_text.h"
#include "platform/system_info.h"
#include "support/settings_table.h"

namespace dorvan {

namespace {

const SettingRow& logLevelRow() {
    return settingRow(&RunLog::LogLevel);
}

void takeValues(Session& session, const OptionsDialog& d) {
    Settings& s = session.settings;
    takeEditedSettings(s, d.values);
    // A disabled "Copy access rights" cannot have been switched on.
    s.NTCopy = d.ntCopyEnabled && d.values.NTCopy;
    // "Debug", the last item, is the level of the lines for developers: they are written at
    // that level only, never at the levels a user picks for a log to read.
    if (logLevelRow().within(d.logItem))
        session.log.LogLevel = d.logItem == logLevelRow().max ? kLogDebug : d.logItem;
    for (const auto& [member, value] :
         {std::pair{&RunLog::LogMaxSize, d.logMaxSize}, std::pair{&RunLog::LogKeep, d.logKeep}})
        if (settingRow(member).within(value)) session.log.*member = value;
}

// Every row's value as text, in the table's order.
std::vector<std::string> valuesOf(const Session& session) {
    std::vector<std::string> out;
    for (const SettingRow& row : commonSettings())
        out.push_back(std::visit(
            [&](auto member) -> std::string {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, int32_t RunLog::*>)
                    return std::to_string(session.log.*member);
                else if constexpr (std::is_same_v<Member, std::string Settings::*>)
                    return session.settings.*member;
                else
                    return std::to_string(session.settings.*member);
            },
            row.member));
    return out;
}

// Writes the keys in one replacement of the file; a failure is shown. The settings the
// dialog showed before it showed them all are written as ever; the others only when the
// user changed them, so that a settings file gains no key the user did not set.
void writeValues(Session& session, const std::vector<std::string>& before) {
    if (!session.settingsFile) return;
    const std::vector<std::string> after = valuesOf(session);
    std::vector<SettingRow> rows;
    const std::span<const SettingRow> all = commonSettings();
    for (size_t i = 0; i < all.size(); ++i) {
        SettingRow row = all[i];
        if (!row.inOptions) {
            if (before[i] == after[i]) continue;
            row.inOptions = true;
        }
        rows.push_back(row);
    }
    SettingsFile& file = *session.settingsFile;
    if (const int err = writeSettings(file, session.settings, session.log, rows))
        session.port.showMessage("Can't write the settings to " + file.path() + ": " +
                                 platform::systemErrorText(err));
}

}  // namespace

OptionsDialog optionsFromSession(const Session& session, int32_t platformId) {
    OptionsDialog d;
    d.values = session.settings;
    d.ntCopyEnabled = platformId == platform::kNtFamily;
    d.logItem = std::clamp(session.log.LogLevel, logLevelRow().min, logLevelRow().max);
    d.logMaxSize = session.log.LogMaxSize;
    d.logKeep = session.log.LogKeep;
    return d;
}

void Options1Click(Session& session) {
    Options1Click(session, platform::GetPlatformId());
}

void Options1Click(Session& session, int32_t platformId) {
    OptionsDialog dialog = optionsFromSession(session, platformId);
    if (session.port.showOptions(dialog) != 1) return;
    const std::vector<std::string> before = valuesOf(session);
    takeValues(session, dialog);
    writeValues(session, before);
}

}  // namespace dorvan
