#pragma once
// Native paths and listing names.
//
// A directory root is a native path ending in the separator ("/home/ann/data/"). A listing
// name is relative to its root and keeps "\" between levels ("sub\file.txt"), so set files
// stay portable; it becomes native only where it reaches the file system.

#include <string>
#include <string_view>

namespace dorvan::platform {

inline constexpr char kDirSep = '/';
inline constexpr char kNameSep = '\\';

// "sub\file.txt" -> "sub/file.txt".
std::string toNativeName(std::string_view listingName);
// "sub/file.txt" -> "sub\file.txt".
std::string toListingName(std::string_view nativeRelative);
// A root joined directly with a listing name, made native: "/d/" + "a\b" -> "/d/a/b".
std::string joinNative(std::string_view root, std::string_view listingName);
// Everything up to and including the last separator; empty when there is none.
std::string directoryPart(std::string_view path);
// The text after the last separator.
std::string fileNamePart(std::string_view path);
bool endsWithSeparator(std::string_view path);
// Appends the separator unless the path is empty or already ends with one.
std::string withTrailingSeparator(std::string path);

}  // namespace dorvan::platform
