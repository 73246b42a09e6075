#include "platform/program_lookup.h"

#include "platform/handles_win32.h"

namespace dorvan::platform {

// As CreateProcessW looks: the name as given, then with ".exe", in the folders the system
// searches (SearchPathW).
bool programFound(const std::string& program) {
    if (program.empty()) return false;
    const std::wstring name = win32::widen(program);
    wchar_t found[MAX_PATH];
    return ::SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH, found, nullptr) > 0;
}

}  // namespace dorvan::platform
