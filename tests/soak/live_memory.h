// How much memory the process uses now: the allocator's live bytes (what the program
// has allocated and not freed) and the resident set.
#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLK_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLK_SANITIZER_HEAP 1
#endif
#endif

#ifdef PLK_SANITIZER_HEAP
// The sanitizer runtime's count of live heap bytes (gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace plk::soak {

// Live heap bytes: the sanitizer's own count under AddressSanitizer or
// ThreadSanitizer, glibc's mallinfo2 otherwise.
std::size_t liveHeapBytes();
// The resident set size in KiB, from /proc/self/statm; 0 when unknown.
long residentKilobytes();
// Which count liveHeapBytes gives, for the printed figures.
const char* liveHeapSource();

}  // namespace plk::soak
