/*
 * Feeds a regular file's bytes block by block to a streaming XXH3 64-bit state, so memory use does
 * not grow with the file; a failure returns an errno and leaves digest unwritten.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/beneath_posix.h"
#include "platform/file_digest.h"

namespace dorvan::platform {

namespace {

constexpr size_t kBlock = 256 * 1024;

struct StateFree {
    void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

}  // namespace

int fileDigest(const ConfinedDir& root, std::string_view relative, uint64_t& digest) {
    struct stat st;
    const UniqueFd fd(openRegularBeneath(descriptorOf(root), relative, st));
    if (!fd.valid()) return errno;
    const std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
    if (!state || XXH3_64bits_reset(state.get()) == XXH_ERROR) return ENOMEM;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // Kept by each thread between calls, so hashing many files allocates one block per thread, not
    // one per file.
    thread_local std::vector<char> buffer(kBlock);
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        // A signal came before any byte was read: the state is unchanged and the same read is
        // repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        XXH3_64bits_update(state.get(), buffer.data(), static_cast<size_t>(n));
    }
    digest = XXH3_64bits_digest(state.get());
    return 0;
}

}  // namespace dorvan::platform
