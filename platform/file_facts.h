#pragma once
// The facts of one directory entry as listings keep them.

#include <cstdint>
#include <ctime>
#include <string>

namespace dorvan::platform {

// Windows-style attribute bits.
inline constexpr uint32_t kAttrReadOnly = 1;
inline constexpr uint32_t kAttrHidden = 2;
inline constexpr uint32_t kAttrSystem = 4;
inline constexpr uint32_t kAttrDirectory = 16;
inline constexpr uint32_t kAttrArchive = 32;
// The reparse-point bit: a symbolic link, kept as a link. An older reader sees an ordinary
// record.
inline constexpr uint32_t kAttrReparsePoint = 1024;

enum class EntryKind { File, Directory, Other };

// What an entry of kind Other is.
enum class OtherKind { None, SymbolicLink, Fifo, Socket, Device, Unreadable, Unknown };
// "symbolic link", "FIFO", "socket", "device", "unreadable entry", "special file"; "" for None.
const char* otherKindName(OtherKind kind);

// The facts of a file; of a symbolic link, those of the link itself: its own last-write
// time, the length of its target as its size, archive and kAttrReparsePoint.
struct FileFacts {
    int32_t time = 0;      // packed DOS local date and time
    int32_t size = 0;      // low 32 bits of the size, as a signed value
    uint32_t attr = 0;     // read-only when the owner-write bit is clear, hidden for a
                           // leading ".", archive on every regular file and link
    int64_t realSize = 0;  // the whole size
    // When the entry's facts last changed (its data, mode, owner, links or attributes), in
    // nanoseconds since the epoch; not kept in listings.
    int64_t changed = 0;
    // A regular file with more than one name (hard links): its number of names, and which
    // file it is on which device; 0 for a file with one name.
    uint32_t links = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// Packs a time as DOS local date and time (seconds halved); years before 1980 give
// 1980-01-01 00:00:00, years after 2107 give 2107-12-31 23:59:58.
int32_t dosTimeFromUnix(std::time_t t);
// The packing keeps each day's offset from UTC for the life of the process, as the C library
// keeps the zone it first read; a program that changes TZ and calls tzset() calls this after.
void localZoneChanged();

// Reads the facts of one entry without following a symbolic link. Gives 0 or an errno.
// A directory gets time and attr (read-only, hidden and kAttrDirectory) but no sizes; a
// symbolic link is Other, OtherKind::SymbolicLink, with the link's facts.
int statEntry(const std::string& path, FileFacts& facts, EntryKind& kind);
// The same, also saying what an Other entry is.
int statEntry(const std::string& path, FileFacts& facts, EntryKind& kind, OtherKind& other);

}  // namespace dorvan::platform
