#include "platform/paths.h"

#include <algorithm>

namespace dorvan::platform {

std::string toNativeName(std::string_view listingName) {
    std::string out(listingName);
    std::replace(out.begin(), out.end(), kNameSep, kDirSep);
    return out;
}

std::string toListingName(std::string_view nativeRelative) {
    std::string out(nativeRelative);
    std::replace(out.begin(), out.end(), kDirSep, kNameSep);
    return out;
}

std::string joinNative(std::string_view root, std::string_view listingName) {
    std::string out(root);
    out.reserve(root.size() + listingName.size());
    for (char c : listingName) out.push_back(c == kNameSep ? kDirSep : c);
    return out;
}

std::string directoryPart(std::string_view path) {
    const size_t pos = path.rfind(kDirSep);
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string fileNamePart(std::string_view path) {
    const size_t pos = path.rfind(kDirSep);
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

bool endsWithSeparator(std::string_view path) {
    return !path.empty() && path.back() == kDirSep;
}

std::string withTrailingSeparator(std::string path) {
    if (!path.empty() && path.back() != kDirSep) path.push_back(kDirSep);
    return path;
}

}  // namespace dorvan::platform
