/*
 * Asks the platform for privileges and lets the caller carry on after a failure, which is logged
 * and, with ShowErrors on, also shown.
 */
#include "engine/privileges.h"

#include "platform/error_text.h"
#include "platform/system_info.h"

namespace dorvan {

void enablePrivilegesOrReport(RunState& session) {
    const int32_t code = platform::EnablePrivileges();
    if (code == 0) return;
    const std::string text = "Error get privileges:" + platform::systemErrorText(code);
    if (session.settings.ShowErrors) session.feedback.showMessage(text);
    session.WriteLog(text, 1);
}

}  // namespace dorvan
