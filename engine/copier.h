#pragma once
// The file copier: carries out one entry's copyList.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/entry_run.h"
#include "engine/run_state.h"

namespace dorvan {

// Copies every item of entry i's copyList (run.copyList) in its direction, below the roots
// the command opened (run.roots), records each copied file in destList, counts and logs;
// label is the copy run's progress window.
void CopyOne(RunState& session, int i, EntryRun& run, ProgressWindow& label);

// Copies the access rights of one file to another: 0 or the error code.
int32_t CopyAccessRights(const std::string& from, const std::string& to);

// The text in the OEM code page, byte for byte.
std::string ToOem(std::string_view text);

}  // namespace dorvan
