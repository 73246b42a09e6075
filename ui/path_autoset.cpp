#include "ui/path_autoset.h"

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "support/typed_path.h"

namespace dorvan {

namespace {

using Field = std::string tslot1::*;

constexpr MainList kAllLists[] = {kSourceList, kDestList, kOtherDestList};

// The base path typed into the Enter path dialog, made full, with the separator appended;
// nothing when the dialog was cancelled or left empty, or the path was refused.
std::optional<std::string> askBasePath(Session& session) {
    auto typed = session.port.enterPath("Auto set path", "Enter base destination path:");
    if (!typed || typed->empty()) return std::nullopt;
    const TypedPath base = resolveTypedPath(*typed);
    if (base.refused()) {
        session.port.showMessage(base.error);
        return std::nullopt;
    }
    return platform::withTrailingSeparator(base.path);
}

// Creates the directory with its parents; true when it exists afterwards. Both outcomes are
// logged, and a failure is shown even while ShowErrors is off: the user asked for it.
bool createDirectory(Session& session, const std::string& path) {
    platform::makeDirectories(path);
    if (platform::directoryExists(path)) {
        session.WriteLog("create dir " + path, 3);
        return true;
    }
    session.port.showMessage("Can't create directory \"" + path + "\"");
    session.WriteLog("Can't create directory\"" + path + "\"", 1);
    return false;
}

std::string createQuestion(const std::string& path) {
    return "Create directory \"" + path + "\"?";
}

// Rebuilds the rows from the set, keeping each list's selection.
void refreshRows(Session& session) {
    int selected[3];
    for (int k = 0; k < 3; ++k) selected[k] = session.view.selectedRow(kAllLists[k]);
    session.view.refreshLists();
    for (int k = 0; k < 3; ++k) session.view.setSelectedRow(kAllLists[k], selected[k]);
}

void setPath(Session& session, tslot1& entry, Field field, const std::string& path) {
    entry.*field = path;
    session.Modified = true;
}

void setBaseOnEmpty(Session& session, Field field, const std::string& base) {
    tnsbackup& set = session.BackupSet;
    for (int i = 0; i < set.Count(); ++i)
        if ((set[i].*field).empty()) setPath(session, set[i], field, base);
    refreshRows(session);
}

void setAllBase(Session& session, Field field) {
    auto base = askBasePath(session);
    if (!base) return;
    if (platform::directoryExists(*base)) {
        setBaseOnEmpty(session, field, *base);
        return;
    }
    switch (session.port.confirm(createQuestion(*base), Buttons::YesNoCancel)) {
        case Answer::Yes:
            if (createDirectory(session, *base)) setBaseOnEmpty(session, field, *base);
            return;
        case Answer::No:
            setBaseOnEmpty(session, field, *base);
            return;
        default:
            return;
    }
}

// Sets one entry's derived path, creating or asking as the run stands. Gives false when the
// user cancelled the run.
bool setDerived(Session& session, tslot1& entry, Field field, const std::string& path,
                bool& createAll) {
    if (platform::directoryExists(path)) {
        setPath(session, entry, field, path);
        return true;
    }
    Answer answer = Answer::All;
    if (!createAll) answer = session.port.confirm(createQuestion(path), Buttons::YesNoCancelAll);
    switch (answer) {
        case Answer::All:
            createAll = true;
            [[fallthrough]];
        case Answer::Yes:
            if (createDirectory(session, path)) setPath(session, entry, field, path);
            return true;
        case Answer::No:
            setPath(session, entry, field, path);
            return true;
        default:
            return false;
    }
}

void setAllAdd(Session& session, Field field) {
    auto base = askBasePath(session);
    if (!base) return;
    tnsbackup& set = session.BackupSet;
    bool createAll = false;
    for (int i = 0; i < set.Count(); ++i) {
        tslot1& entry = set[i];
        if (!(entry.*field).empty()) continue;
        auto path = derivedPath(*base, entry.source);
        if (!path) continue;
        if (!setDerived(session, entry, field, *path, createAll)) break;
    }
    refreshRows(session);
}

bool otherDestReady(const Session& session) {
    return session.view.otherDestChecked() && !session.BackupSet.empty();
}

}  // namespace

std::optional<std::string> derivedPath(const std::string& base, const std::string& source) {
    // A native absolute path has no drive: all of it goes below the base. Colons are
    // ordinary characters in Linux names, so they are looked for only in other sources.
    if (!source.empty() && source.front() == platform::kDirSep) return base + source.substr(1);
    const size_t colon = source.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string rest = source.substr(colon + 1);
    if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(0, 1);
    return base + rest;
}

void Autosetbasepath1Click(Session& session) {
    if (session.BackupSet.empty()) return;
    setAllBase(session, &tslot1::destination);
}

void Autosetaddpath1Click(Session& session) {
    if (session.BackupSet.empty()) return;
    setAllAdd(session, &tslot1::destination);
}

void Setallpathbase1Click(Session& session) {
    if (!otherDestReady(session)) return;
    setAllBase(session, &tslot1::adestination);
}

void Setallpathadd1Click(Session& session) {
    if (!otherDestReady(session)) return;
    setAllAdd(session, &tslot1::adestination);
}

}  // namespace dorvan
