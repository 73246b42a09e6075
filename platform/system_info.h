#pragma once
// The process and its place.

#include <cstdint>
#include <string>

namespace dorvan::platform {

// The platform id of the NT family, the one where access rights can be copied.
inline constexpr int32_t kNtFamily = 2;

// kNtFamily: access rights can be copied on this platform.
int32_t GetPlatformId();
// Nothing to enable on Linux: 0.
int32_t EnablePrivileges();

// The running executable's full path (from /proc/self/exe).
std::string executablePath();
// Whether a file can be created in the directory.
bool directoryWritable(const std::string& directory);
// $XDG_CONFIG_HOME/dorvan/ or ~/.config/dorvan/, ending with the separator; created on
// demand by the caller.
std::string userConfigDirectory();
// The user's home folder: $HOME, else the password database's entry of the real user; empty
// when neither is known.
std::string homeDirectory();
// $XDG_STATE_HOME/dorvan/ or ~/.local/state/dorvan/, ending with the separator; created on
// demand by the caller.
std::string userStateDirectory();
std::string currentDirectory();
// How many threads to give work that waits for the disk (reading directories, copying
// files) beside the main one: one fewer than the cores, at least 1, at most 8.
unsigned helperThreadCount();

}  // namespace dorvan::platform
