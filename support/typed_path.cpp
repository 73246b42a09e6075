/*
 * Turns typed text into a full path: home expansion runs first, so the full-path check sees the
 * expanded result, and an empty one passes without an error.
 */
#include "support/typed_path.h"

#include "platform/paths.h"
#include "platform/system_info.h"

namespace dorvan {

TypedPath resolveTypedPath(const std::string& text) {
    TypedPath out{platform::expandHome(text, platform::homeDirectory()), {}};
    if (!out.path.empty() && !platform::isFullPath(out.path))
        out.error = "\"" + text + "\" is not a full path: begin it with " +
                    std::string(platform::fullPathBeginning()) + ", or with ~ for your home folder";
    return out;
}

}  // namespace dorvan
