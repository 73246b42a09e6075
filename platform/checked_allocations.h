#pragma once
// Whether this build checks every allocation (AddressSanitizer): pools of our own then give
// way to the allocator, so that a use after free still shows.

namespace dorvan::platform {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAllocationsChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAllocationsChecked = true;
#else
inline constexpr bool kAllocationsChecked = false;
#endif
#else
inline constexpr bool kAllocationsChecked = false;
#endif

}  // namespace dorvan::platform
