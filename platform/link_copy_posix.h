#pragma once
// The copy of a symbolic link as a link, for prepareCopy (file_ops.h, CopyOptions::link).

#include <string_view>

#include "platform/file_ops.h"

namespace dorvan::platform {

PreparedCopy prepareLinkCopy(const ConfinedDir& fromRoot, std::string_view from,
                             const ConfinedDir& toRoot, std::string_view to,
                             const CopyOptions& options);

}  // namespace dorvan::platform
