/*
 * Runs a whole-file copy as one call: prepareCopy builds the complete copy beside the target, and
 * commit() gives it the target's name. An error in the first half returns at once. The local
 * PreparedCopy owns the handles and the temporary file, so each return cleans up through its
 * destructor, and a move hands that ownership to one other object.
 */
#include "platform/file_ops.h"

#include <utility>

// The copies of whole files, made of their two halves (prepareCopy and commit), the same on
// every system.

namespace dorvan::platform {

// A prepared copy moves and ends the same way on every system: discard() is each one's own.
PreparedCopy::PreparedCopy(PreparedCopy&& other) noexcept {
    *this = std::move(other);
}

PreparedCopy& PreparedCopy::operator=(PreparedCopy&& other) noexcept {
    if (this == &other) return *this;
    // What this object held goes first, while its members still name it; overwriting them would
    // leak the handles and leave its temporary file behind.
    discard();
    m_error = other.m_error;
    m_verify = other.m_verify;
    m_keep = std::move(other.m_keep);
    m_keptAs = std::move(other.m_keptAs);
    m_keepFailed = other.m_keepFailed;
    m_source = other.m_source.release();
    m_unnamed = other.m_unnamed.release();
    m_folder = other.m_folder.release();
    m_name = std::move(other.m_name);
    m_temp = std::move(other.m_temp);
    // A moved-from string need not be empty, and a name left here would still mark a temporary
    // file for other's discard().
    other.m_temp.clear();
    m_facts = other.m_facts;
    m_bytes = other.m_bytes;
    m_setIdCleared = other.m_setIdCleared;
    return *this;
}

PreparedCopy::~PreparedCopy() {
    discard();
}

int copyFileReplacing(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                      std::string_view to, int64_t& bytesCopied) {
    CopyResult result;
    const int rc = copyFileReplacing(fromRoot, from, toRoot, to, CopyOptions{}, result);
    bytesCopied = result.bytes;
    return rc;
}

int copyFileReplacing(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                      std::string_view to, const CopyOptions& options, CopyResult& result) {
    result = CopyResult{};
    PreparedCopy copy = prepareCopy(fromRoot, from, toRoot, to, options);
    if (copy.error() != 0) return copy.error();
    const int64_t bytes = copy.bytes();
    const int rc = copy.commit();
    // These are reported for a failed commit too, while the bytes count only once the copy is in
    // place.
    result.keptAs = copy.keptAs();
    result.keepFailed = copy.keepFailed();
    result.setIdCleared = copy.setIdCleared();
    if (rc == 0) result.bytes = bytes;
    return rc;
}

int copyFileReplacing(const std::string& from, const std::string& to) {
    int64_t copied = 0;
    return copyFileReplacing(from, to, copied);
}

int copyFileReplacing(const std::string& from, const std::string& to, int64_t& bytesCopied) {
    bytesCopied = 0;
    PreparedCopy copy = prepareCopy(from, to);
    if (copy.error() != 0) return copy.error();
    const int64_t bytes = copy.bytes();
    if (const int rc = copy.commit()) return rc;
    bytesCopied = bytes;
    return 0;
}

}  // namespace dorvan::platform
