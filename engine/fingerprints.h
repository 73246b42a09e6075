#pragma once
// What each file of one destination held when both sides last agreed on it: a digest of its
// bytes, with the size and time it then had. A file whose time changed while its bytes did
// not (touched, or copied with a new time) has not changed for a synchronisation, and the
// other side's edit may go across. Kept in the state folder, a file per destination, and
// read only when a run needs it: a run with nothing changed never reads it. Losing it loses
// nothing: the file then counts as changed, and a change on both sides as a conflict.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/tfileinfo.h"
#include "platform/confined_dir.h"

namespace dorvan {

class Fingerprints {
  public:
    // The store of the destination root, in folder (the state folder, ending with the
    // separator); an empty folder keeps none.
    Fingerprints(const std::string& folder, const std::string& destinationRoot);

    // Whether the file name below root holds the bytes it held when it had agreed's size
    // and time. False when that is not known.
    bool holdsWhatItHeld(const platform::ConfinedDir& root, std::string_view name,
                         const tfileinfo& agreed);
    // The bytes of the file name below root, with its facts now, as both sides hold them.
    void note(const platform::ConfinedDir& root, std::string_view name);
    // Writes the store when a note changed it; gives 0 or an errno.
    int save();

    // The store's file, for the tests.
    const std::string& path() const { return m_path; }

  private:
    struct Held {
        int32_t time;
        int32_t size;
        uint64_t digest;
    };
    void load();

    std::string m_path;
    bool m_loaded = false;
    bool m_changed = false;
    std::unordered_map<std::string, Held> m_held;
};

}  // namespace dorvan
