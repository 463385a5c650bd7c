#pragma once

// ZC_ASAN: built with AddressSanitizer, whose allocator replaces glibc's.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZC_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ZC_ASAN)
#define ZC_ASAN 1
#endif
