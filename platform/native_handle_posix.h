#pragma once
// A NativeHandle as the POSIX files of this folder use it: a file descriptor.

#include "platform/native_handle.h"

namespace dorvan::platform {

inline int descriptorOf(NativeHandle handle) {
    return static_cast<int>(handle.value());
}
// A negative descriptor (a failed open) gives no handle.
inline NativeHandle handleOfDescriptor(int fd) {
    return fd >= 0 ? NativeHandle(fd) : NativeHandle();
}

}  // namespace dorvan::platform
