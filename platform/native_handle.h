#pragma once
// The operating system's handle of an open file or folder, as the public headers of this
// folder hold it: opaque above the platform, so that no header names a system's own type.
// The POSIX files read a descriptor from it (native_handle_posix.h); a Windows form keeps a
// HANDLE in the same bits. A plain value: it owns nothing, and the class holding it closes
// the handle.

#include <cstdint>

namespace dorvan::platform {

class NativeHandle {
  public:
    // No handle.
    constexpr NativeHandle() = default;
    constexpr explicit NativeHandle(intptr_t value) : m_value(value) {}

    // Whether it holds a handle at all (a handle held may still have been closed).
    constexpr bool valid() const { return m_value != kNone; }
    constexpr intptr_t value() const { return m_value; }
    // Gives the value held and leaves no handle behind, for moving ownership.
    constexpr NativeHandle release() {
        const NativeHandle held = *this;
        m_value = kNone;
        return held;
    }

    friend constexpr bool operator==(NativeHandle, NativeHandle) = default;

  private:
    // -1 is no descriptor on POSIX and INVALID_HANDLE_VALUE on Windows.
    static constexpr intptr_t kNone = -1;
    intptr_t m_value = kNone;
};

}  // namespace dorvan::platform
