#pragma once
// Native paths and listing names.
//
// A directory root is a native path ending in the separator ("/home/ann/data/"). A listing
// name is relative to its root and keeps "\" between levels ("sub\file.txt"), so set files
// stay portable; it becomes native only where it reaches the file system. A "\" within a
// file's own name, which Linux allows, is held in a listing name as "/", the one byte no
// name on Linux or Windows holds: native "a\b/c" is listed as "a/b\c".

#include <string>
#include <string_view>

namespace dorvan::platform {

#ifdef _WIN32
// Windows: the listing form is the native one ("sub\file.txt"); "/" is read as "\" too.
inline constexpr char kDirSep = '\\';
#else
inline constexpr char kDirSep = '/';
#endif
inline constexpr char kNameSep = '\\';
// What stands in a listing name for a "\" within a file's own name.
inline constexpr char kNameByteForBackslash = '/';

// "sub\file.txt" -> "sub/file.txt".
std::string toNativeName(std::string_view listingName);
// "sub/file.txt" -> "sub\file.txt".
std::string toListingName(std::string_view nativeRelative);
// Appends the native relative path to out in listing form.
void appendListingName(std::string& out, std::string_view nativeRelative);
// A root joined directly with a listing name, made native: "/d/" + "a\b" -> "/d/a/b".
std::string joinNative(std::string_view root, std::string_view listingName);
// Everything up to and including the last separator; empty when there is none.
std::string directoryPart(std::string_view path);
// The text after the last separator.
std::string fileNamePart(std::string_view path);
bool endsWithSeparator(std::string_view path);
// Appends the separator unless the path is empty or already ends with one.
std::string withTrailingSeparator(std::string path);
// A path that does not depend on the current folder: it begins at the root ("/home" on
// Linux; "C:\data" or "\\server\share" on Windows).
bool isFullPath(std::string_view path);
// How a full path begins, for a message to a person who typed another: "/" on Linux, "a
// drive (C:\\) or \\\\server\\share\\" on Windows.
const char* fullPathBeginning();
// Whether c separates levels of a native path ("/"; on Windows "\" and "/").
bool isDirSep(char c);
// Paths below a root: native, relative ("sub/file.txt"), one kDirSep between levels and
// none at either end. Everything above this folder joins and splits them here, so that no
// other code knows the separator.

// The path of name inside folder: "sub" + "f.txt" -> "sub/f.txt"; "" + "f.txt" -> "f.txt".
std::string joinRelative(std::string_view folder, std::string_view name);
// A relative path cut at one of its separators.
struct RelativeSplit {
    std::string_view head;  // before the separator
    std::string_view tail;  // after it
    bool split = false;     // whether there was a separator
};
// At the first separator: "a/b/c" -> "a", "b/c"; without one, head is the whole path.
RelativeSplit splitFirstLevel(std::string_view relative);
// At the last separator: "a/b/c" -> "a/b", "c"; without one, tail is the whole path.
RelativeSplit splitLastLevel(std::string_view relative);
// The path without the separators at either end: "/a/b/" -> "a/b".
std::string_view trimSeparators(std::string_view path);

// "~" and "~/..." with home in place of the "~"; any other text as it is (also "~name").
std::string expandHome(std::string_view typed, std::string_view home);

}  // namespace dorvan::platform
