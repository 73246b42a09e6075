#pragma once
// A settings file in the INI form with the semantics of Windows profile strings (the text
// rules are profile_text.h): a read gives at most 1023 characters, and every write reaches
// the file at once, durably, keeping every other line and comment as it was.

#include <string>
#include <string_view>

namespace dorvan::platform {

class ProfileFile {
  public:
    explicit ProfileFile(std::string path);

    const std::string& path() const { return m_path; }

    // The value of the key, trimmed of blanks around it, or the default when the section,
    // the key or the file is missing. At most 1023 characters.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Writes the value, adding the section and the key when missing, through a
    // FileReplacement (file_replacement.h: a symbolic link is followed and stays, mode and
    // owner are kept, a read-only file is refused). Gives 0 or an errno. A file that exists
    // but cannot be read is left as it is; a section, key or value holding a line break, a
    // key holding "=" and a section holding "]" are refused with EINVAL.
    int writeString(std::string_view section, std::string_view key, std::string_view value);

  private:
    std::string m_path;
};

}  // namespace dorvan::platform
