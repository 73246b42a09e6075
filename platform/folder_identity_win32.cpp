#include "platform/folder_identity.h"

#include "platform/real_path.h"

namespace dorvan::platform {

// Windows names each folder by one final path (GetFinalPathNameByHandle, through
// realPathOf), links and mounted folders resolved, which is what tells here.
FolderPlace placeOf(const ConfinedDir& inner, const ConfinedDir& outer) {
    const std::string innerPath = realPathOf(inner), outerPath = realPathOf(outer);
    if (innerPath.empty() || outerPath.empty() || !liesWithin(innerPath, outerPath))
        return FolderPlace::Apart;
    return innerPath == outerPath ? FolderPlace::Same : FolderPlace::Inside;
}

}  // namespace dorvan::platform
