/*
 * Compares the contents of two files through handles opened beneath their roots. compareFiles
 * opens both with openRegular and leaves the reading to compareOpenHandles, which checks the sizes
 * first and then goes through both files block by block. A difference gives 0 with same false; an
 * errno means that the comparison could not be carried out.
 */
#include "platform/file_compare.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

namespace {

constexpr DWORD kBlock = 256 * 1024;

std::atomic<ReadBackFault> g_readBackFault{nullptr};

// Reads up to size bytes at offset, resuming after a short read; fewer only at the end.
int readAt(HANDLE h, char* data, DWORD size, uint64_t offset, DWORD& got) {
    got = 0;
    while (got < size) {
        // The position travels in the OVERLAPPED structure, so reading starts where offset says,
        // wherever the file pointer stands.
        OVERLAPPED at{};
        const uint64_t where = offset + got;
        // The 64-bit position is split into halves: 5 GiB, 0x140000000, becomes Offset 0x40000000
        // and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(where);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        DWORD n = 0;
        if (!::ReadFile(h, data + got, size - got, &n, &at)) {
            // A positioned read at or past the end may fail with this error instead of giving 0
            // bytes; both count as the end, and got keeps what was read.
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            return lastErrno();
        }
        if (n == 0) break;
        got += n;
    }
    return 0;
}

int openRegular(const ConfinedDir& root, std::string_view relative, UniqueHandle& out) {
    if (const int rc = openBeneath(toHandle(root.nativeHandle()), relative, GENERIC_READ, FILE_OPEN,
                                   FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY, out))
        return rc;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(out.get(), &info)) return lastErrno();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return EINVAL;
    return 0;
}

}  // namespace

namespace win32 {

int compareOpenHandles(HANDLE a, HANDLE b, bool readBack, bool& same) {
    same = false;
    LARGE_INTEGER sa{}, sb{};
    if (!::GetFileSizeEx(a, &sa) || !::GetFileSizeEx(b, &sb)) return lastErrno();
    if (sa.QuadPart != sb.QuadPart) return 0;
    thread_local std::vector<char> bufferA(kBlock), bufferB(kBlock);
    // The fault applies only to a read-back and touches only the buffer of b, never the file.
    const ReadBackFault fault = readBack ? g_readBackFault.load() : nullptr;
    for (uint64_t offset = 0;;) {
        DWORD na = 0, nb = 0;
        if (const int rc = readAt(a, bufferA.data(), kBlock, offset, na)) return rc;
        if (const int rc = readAt(b, bufferB.data(), kBlock, offset, nb)) return rc;
        if (fault && nb > 0) fault(bufferB.data(), nb);
        // Differing lengths mean that a file changed size after the check above. Testing them
        // first also keeps memcmp within bytes just read and not those of an earlier block.
        if (na != nb || std::memcmp(bufferA.data(), bufferB.data(), na) != 0) return 0;
        if (na == 0) break;
        offset += na;
    }
    same = true;
    return 0;
}

}  // namespace win32

int compareFiles(const ConfinedDir& aRoot, std::string_view a, const ConfinedDir& bRoot,
                 std::string_view b, bool& same) {
    same = false;
    UniqueHandle ha, hb;
    if (const int rc = openRegular(aRoot, a, ha)) return rc;
    if (const int rc = openRegular(bRoot, b, hb)) return rc;
    return compareOpenHandles(ha.get(), hb.get(), false, same);
}

// Links are never made by the Windows copy (file_ops_win32.cpp): there is no pair of them
// to compare.
int compareLinks(const ConfinedDir& aRoot, std::string_view a, const ConfinedDir& bRoot,
                 std::string_view b, bool& same) {
    same = false;
    FileFacts facts;
    EntryKind kind;
    OtherKind other;
    // Both entries are looked up first, so that a missing one is reported by its own errno; two
    // that exist give EINVAL whatever their kind.
    if (const int rc = aRoot.statEntry(a, facts, kind, other)) return rc;
    if (const int rc = bRoot.statEntry(b, facts, kind, other)) return rc;
    return EINVAL;
}

void setReadBackFault(ReadBackFault alter) {
    g_readBackFault = alter;
}

}  // namespace dorvan::platform
