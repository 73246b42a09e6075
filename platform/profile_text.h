#pragma once
// The text of a settings file in the INI form, with the semantics of Windows profile
// strings: sections and keys match without regard to ASCII case, only the first section
// of a name and the first key of a name in it count, comments (";" or "#") and every other
// line are kept as they are. The file itself is profile_file.h.

#include <optional>
#include <string>
#include <string_view>

namespace dorvan::platform {

// The value of the key, trimmed of blanks around it, or nothing when the section or the
// key is missing. Not cut to any length.
std::optional<std::string_view> profileValue(const std::string& text, std::string_view section,
                                             std::string_view key);

// Whether a section, key and value can be written so that they read back as themselves:
// no line break anywhere, no "=" in the key and no "]" in the section, neither empty, and
// a key that cannot be taken for a section or a comment.
bool profileEntryWritable(std::string_view section, std::string_view key, std::string_view value);

// The text with the key set to value: its line replaced where it is, else added at the end
// of its section, else a new section at the end of the text. Lines added end with CR LF.
// The entry must be writable (above).
std::string profileTextWith(const std::string& text, std::string_view section, std::string_view key,
                            std::string_view value);

}  // namespace dorvan::platform
