/*
 * Edits the exclusion rules of the selected source row as lines of text. The stored rules are
 * spread over lines for the dialog, and the answer is joined back into one rules text.
 * Exclude1Click then filters out what cannot be stored and writes the entry only when the result
 * differs.
 */
#include "ui/exclusion_editing.h"

#include <string_view>
#include <vector>

#include "engine/exclusion_rules.h"
#include "ui/list_editing.h"

namespace dorvan {

namespace {

constexpr const char* kCaption = "Exclude";
constexpr const char* kPrompt =
    "Files and folders this entry leaves out, one rule a line:\r"
    "*.tmp  a name at any level      cache/  folders only\r"
    "/build/  at the root only       **/logs/**  everything inside";

// The rule a set file cannot carry: a bar would make the line read as a listing line.
bool storable(std::string_view rule) {
    return rule.find('|') == std::string_view::npos;
}

}  // namespace

std::string rulesAsLines(const std::string& rules) {
    std::string lines;
    for (const std::string& rule : splitRules(rules)) {
        if (!lines.empty()) lines.push_back('\n');
        lines.append(rule);
    }
    return lines;
}

// Each CR or LF becomes one ";", so "a" CR LF "b" gives "a;;b;". The empty rule in between is left
// to the final split and join.
std::string rulesFromLines(const std::string& lines) {
    std::string rules;
    std::string_view rest = lines;
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\r\n");
        rules.append(rest.substr(0, end));
        rules.push_back(';');
        // The loop must end here: npos + 1 wraps to 0, so remove_prefix would take nothing and the
        // last line would be added forever.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return joinRules(splitRules(rules));
}

void Exclude1Click(Session& session) {
    const int i = selectedListEntry(session, kSourceList);
    if (i < 0 || session.busy()) return;
    tslot1& entry = session.BackupSet[i];
    const auto edited = session.port.editLines(kCaption, kPrompt, rulesAsLines(entry.exclude));
    if (!edited) return;
    std::vector<std::string> kept;
    for (std::string& rule : splitRules(rulesFromLines(*edited))) {
        if (storable(rule)) {
            kept.push_back(std::move(rule));
        } else {
            session.port.showMessage("The rule \"" + rule +
                                     "\" holds a \"|\", which a set file cannot store; it is "
                                     "left out");
        }
    }
    std::string rules = joinRules(kept);
    // Compared after the filtering, so adding nothing but a refused rule can leave the set
    // unmarked.
    if (rules == entry.exclude) return;
    entry.exclude = std::move(rules);
    session.Modified = true;
}

}  // namespace dorvan
