#pragma once
// Name comparison for listings: the user's locale collation (LC_COLLATE), case ignored,
// accents kept. Names are compared through sort keys, computed once per name, so that a
// binary search over a sorted listing compares bytes and never collates again.

#include <memory>
#include <string>
#include <string_view>

namespace dorvan::platform {

class NameCollator {
  public:
    // locale: an ICU or POSIX locale name ("de_DE", "de_DE.UTF-8", "C"); "" is the root.
    explicit NameCollator(std::string_view locale);
    ~NameCollator();
    NameCollator(const NameCollator&) = delete;
    NameCollator& operator=(const NameCollator&) = delete;

    // The collator of the process's LC_COLLATE, made on first use.
    static const NameCollator& userLocale();

    // A byte string whose memcmp order is the collation order of the names. Names that
    // differ only in letter case give equal keys; a name that is not valid UTF-8 gets a key
    // that equals no other byte string's key.
    std::string sortKey(std::string_view name) const;
    // The same into out, whose room is reused: for keys made one after the other.
    void sortKey(std::string_view name, std::string& out) const;
    // <0, 0, >0 as a is before, equal to, after b.
    int compare(std::string_view a, std::string_view b) const;
    // Whether keys of printable-ASCII names are made without the general algorithm (the
    // untailored collations); the keys are the same either way.
    bool keysAsciiDirectly() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The name with its letter case folded the way the name comparison ignores it, for matching
// names against patterns: valid UTF-8 by Unicode full case folding ("Straße" -> "strasse"),
// and in text that is not valid UTF-8 the ASCII letters lowered and every other byte kept.
// Plain ASCII names take a short way. Locale tailorings of case (the Turkish dotless i) are
// not applied: a pattern matches those letters as in the other locales.
std::string foldedName(std::string_view name);
// The same appended to out, for a caller that reuses one buffer for many names.
void appendFoldedName(std::string& out, std::string_view name);

}  // namespace dorvan::platform
