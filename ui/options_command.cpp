#include "ui/options_command.h"

#include <algorithm>

#include "platform/error_text.h"
#include "platform/system_info.h"

namespace dorvan {

namespace {

constexpr int32_t kNtFamily = 2;
constexpr int kDebugItem = 5;
constexpr int kLastRadioItem = 3;

// The item when it is one of the dialog's, else the value it had.
int32_t itemOr(int item, int last, int32_t previous) {
    return item >= 0 && item <= last ? item : previous;
}

void takeValues(Session& session, const OptionsDialog& d) {
    Settings& s = session.settings;
    s.ShowDifference = d.showDifference;
    s.ShowProgress = d.showProgress;
    s.CheckAttr = d.checkAttr;
    s.ShowErrors = d.showErrors;
    s.CheckFree = d.checkFree;
    // A disabled "Copy access rights" cannot have been switched on.
    s.NTCopy = d.ntCopyEnabled && d.ntCopy;
    s.NewerFile = itemOr(d.newerFile, kLastRadioItem, s.NewerFile);
    s.ExistFile = itemOr(d.existFile, kLastRadioItem, s.ExistFile);
    session.log.LogLevel = itemOr(d.logItem, kDebugItem, session.log.LogLevel);
}

// Writes the keys in their fixed order, stopping at the first failure, which is shown.
void writeValues(Session& session) {
    if (!session.settingsFile) return;
    SettingsFile& file = *session.settingsFile;
    const Settings& s = session.settings;
    int err = file.writeBool(kCommon, "checkAttr", s.CheckAttr);
    if (!err) err = file.writeBool(kCommon, "ShowDifference", s.ShowDifference);
    if (!err) err = file.writeBool(kCommon, "ShowProgress", s.ShowProgress);
    if (!err) err = file.writeBool(kCommon, "ShowErrors", s.ShowErrors);
    if (!err) err = file.writeInteger(kCommon, "LogLevel", session.log.LogLevel);
    if (!err) err = file.writeBool(kCommon, "checkFree", s.CheckFree);
    if (!err) err = file.writeInteger(kCommon, "NewerFile", s.NewerFile);
    if (!err) err = file.writeInteger(kCommon, "ExistFile", s.ExistFile);
    if (!err) err = file.writeBool(kCommon, "NTCopy", s.NTCopy);
    if (err)
        session.port.showMessage("Can't write the settings to " + file.path() + ": " +
                                 platform::systemErrorText(err));
}

}  // namespace

OptionsDialog optionsFromSession(const Session& session, int32_t platformId) {
    const Settings& s = session.settings;
    OptionsDialog d;
    d.showDifference = s.ShowDifference;
    d.showProgress = s.ShowProgress;
    d.checkAttr = s.CheckAttr;
    d.showErrors = s.ShowErrors;
    d.checkFree = s.CheckFree;
    d.ntCopy = s.NTCopy;
    d.ntCopyEnabled = platformId == kNtFamily;
    d.logItem = std::clamp<int32_t>(session.log.LogLevel, 0, kDebugItem);
    d.newerFile = s.NewerFile;
    d.existFile = s.ExistFile;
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
