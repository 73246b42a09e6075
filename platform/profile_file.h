#pragma once
// A settings file in the INI form with the semantics of Windows profile strings (the text
// rules are profile_text.h): a read gives at most 1023 characters, and every write reaches
// the file at once, durably, keeping every other line and comment as it was.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dorvan::platform {

// One key and the value to write for it.
struct ProfileEntry {
    std::string_view key;
    std::string value;
};

class ProfileFile {
  public:
    explicit ProfileFile(std::string path);

    const std::string& path() const { return m_path; }

    // Reads the whole file once: from then on every read takes its value from that text, as
    // this object's own writes change it, instead of reading the file again. A file that is
    // missing or cannot be read reads as an empty one.
    void load();

    // The value of the key, trimmed of blanks around it, or the default when the section,
    // the key or the file is missing. At most 1023 characters.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // The same, or nothing when the section, the key or the file is missing.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    // Writes the value, adding the section and the key when missing, through a
    // FileReplacement (file_replacement.h: a symbolic link is followed and stays, mode and
    // owner are kept, a read-only file is refused). Gives 0 or an errno. A file that exists
    // but cannot be read is left as it is; a section, key or value holding a line break, a
    // key holding "=" and a section holding "]" are refused with EINVAL.
    int writeString(std::string_view section, std::string_view key, std::string_view value);
    // Writes every entry of the section in one replacement of the file: the text is what
    // one writeString after the other, in their order, would have left, and the file is
    // rewritten once, or not at all when the text stays the same. An entry that cannot be
    // written refuses them all with EINVAL.
    int writeStrings(std::string_view section, std::span<const ProfileEntry> entries);

  private:
    std::string m_path;
    std::optional<std::string> m_loaded;  // the text load() read, kept up to date by writes
};

}  // namespace dorvan::platform
