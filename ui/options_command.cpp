/*
 * Edits a copy of the session's settings in a dialog and brings it back only when the dialog
 * returns 1. Memory is changed first and the file is then written from it, so the file gets the
 * values as takeValues left them.
 */
#include "ui/options_command.h"

#include <algorithm>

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
    // Comes before NTCopy is set, so that the platform check has the last word on it.
    takeEditedSettings(s, d.values);
    // A disabled "Copy access rights" cannot have been switched on.
    s.NTCopy = d.ntCopyEnabled && d.values.NTCopy;
    if (logLevelRow().within(d.logItem)) session.log.LogLevel = d.logItem;
}

// Writes the keys in their fixed order, stopping at the first failure, which is shown.
void writeValues(Session& session) {
    // Without a settings file the edits stay in memory, with no message.
    if (!session.settingsFile) return;
    SettingsFile& file = *session.settingsFile;
    if (const int err = writeSettings(file, session.settings, session.log))
        session.port.showMessage("Can't write the settings to " + file.path() + ": " +
                                 platform::systemErrorText(err));
}

}  // namespace

OptionsDialog optionsFromSession(const Session& session, int32_t platformId) {
    OptionsDialog d;
    d.values = session.settings;
    d.ntCopyEnabled = platformId == platform::kNtFamily;
    // "Ok" stores this value even if untouched: with a maximum of 5, a level of 9 becomes 5.
    d.logItem = std::clamp(session.log.LogLevel, logLevelRow().min, logLevelRow().max);
    return d;
}

void Options1Click(Session& session) {
    Options1Click(session, platform::GetPlatformId());
}

void Options1Click(Session& session, int32_t platformId) {
    OptionsDialog dialog = optionsFromSession(session, platformId);
    if (session.port.showOptions(dialog) != 1) return;
    takeValues(session, dialog);
    writeValues(session);
}

}  // namespace dorvan
